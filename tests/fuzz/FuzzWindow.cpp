/*
 * Builds the main window on the fakes with its dialog hooks stubbed, and empties the fakes'
 * records between inputs.
 */
#include "fuzz/FuzzWindow.h"

#include <QCoreApplication>

#include "platform/gui/Application.h"
#include "support/progfolder_fixture.h"

TFuzzWindow::TFuzzWindow() {
  monitors->SetMonitors({TFakeMonitors::Make(0, 0, 800, 600, true)});
  folder = ProgFolder::Make();
  form = new TfrmMain;
  form->SetProgramFolder(folder);
  form->CtrlDown = [] { return false; };
  form->OpenCustomUnitsDialog = [] {};
  form->OpenTransparencyDialog = [] {};
  form->OpenAboutThisSkinDialog = [] {};
  form->OpenHelpWindow = [] {};
  form->OnCloseQuery = [](TForm *, bool &CanClose) { CanClose = false; };
  Application->OnException = [](TApplication *, const QString &) {};
  // Runs last, so the program folder and the stubs are in place before the form sets itself up.
  form->FormCreate();
}

void TFuzzWindow::Forget() {
  // Only the records are emptied; the presenters themselves stay listed.
  for (TRecordingPresenter *p : presenters.made) {
    p->shown.clear();
    p->stayOnTop.clear();
  }
  prompts->messages.clear();
  prompts->boxes.clear();
  shell->calls.clear();
  QCoreApplication::processEvents();
}
