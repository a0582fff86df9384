#include "fuzz/FuzzWindow.h"

#include <QCoreApplication>

#include "platform/gui/Application.h"

TFuzzDesktop::TFuzzDesktop() { monitors->SetMonitors({TFakeMonitors::Make(0, 0, 800, 600, true)}); }

void TFuzzDesktop::Create(TToolMainForm &form) {
  form.CtrlDown = [] { return false; };
  form.OpenCustomUnitsDialog = [] {};
  form.OpenTransparencyDialog = [] {};
  form.OpenAboutThisSkinDialog = [] {};
  form.OpenHelpWindow = [] {};
  form.OnCloseQuery = [](TForm *, bool &CanClose) { CanClose = false; };
  Application->OnException = [](TApplication *, const QString &) {};
  form.FormCreate();
}

void TFuzzDesktop::Forget() {
  for (TRecordingPresenter *p : presenters.made) {
    p->shown.clear();
    p->stayOnTop.clear();
  }
  if (TFakeTrayBackend *icon = tray->Last()) icon->balloons.clear();
  prompts->messages.clear();
  prompts->boxes.clear();
  prompts->answers.clear();
  prompts->inputs.clear();
  prompts->inputPrompts.clear();
  menus->shown.clear();
  shell->calls.clear();
  QCoreApplication::processEvents();
}
