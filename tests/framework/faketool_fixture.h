#pragma once
// A minimal tool on the shared main-window base, for the tests of the base itself: what a tool
// adds is counted, so that the tests see which of the base's steps ran.
#include <gtest/gtest.h>

#include "framework/mainwindow/ToolMainForm.h"
#include "platform/gui/Application.h"
#include "platform/rtl/IniFiles.h"
#include "support/TestEnv.h"
#include "support/ToolWindowTest.h"
#include "support/progfolder_fixture.h"

class TFakeTool : public TToolMainForm {
 public:
  explicit TFakeTool(TProgramKind kind = TProgramKind::Protractor) : TToolMainForm(kind) {
    mnuExit = PopupMenu1.Items().Add(QStringLiteral("Exit"));
    mnuOpen = PopupMenu1.Items().Add(Identity().OpenCaption);
    mnuOpen->SetVisible(false);
  }
  ~TFakeTool() override {
    delete Units;
    delete Options;
  }
  void FormCreate() {
    CreateWindowCommon();
    Options = new TCaliperOptions(ProgramFolder() + Identity().OptionsFile, Identity().Kind);
    Units = new TMeasurements(ProgramFolder(), Identity().UnitsKind);
    LoadCursors();
    Application->OnIdle = [this](TApplication *, bool &Done) { AppIdle(Done); };
  }

  int renders = 0, repaints = 0, fades = 0, resets = 0, unitMenus = 0;
  bool empty = false;       // LayersEmpty
  bool keepDirty = false;   // a render that leaves NeedsRender set (a re-centring)

  void Render() override {
    ++renders;
    if (keepDirty) return;
    ApplyAlpha();
    NeedsRender = false;
  }
  bool LayersEmpty() const override { return empty; }
  void RepaintSrc() override { ++repaints; }
  void FadeAndPresent() override { ++fades; }
  void ResetAfterShow() override { ++resets; }
  void BuildUnitsMenu() override { ++unitMenus; }
};

inline QString FakeToolFolder() { return ProgFolder::MakeFor(TProgramKind::Protractor); }

class FakeTool : public TToolWindowTest<TFakeTool, FakeToolFolder> {
 protected:
  // The window created, with its options file holding `ini` ("[Options]" lines).
  TFakeTool &Start(const QString &ini = QString()) { return StartAs(TProgramKind::Protractor, ini); }
  // The same for a tool of another program, on a program folder of that program.
  TFakeTool &StartAs(TProgramKind kind, const QString &ini = QString()) {
    if (kind != TProgramKind::Protractor) folder = ProgFolder::MakeFor(kind);
    optionsFile = ProgramIdentity(kind).OptionsFile;
    TestEnv::writeFile(folder + optionsFile, ("[Options]\nFirstTime=0\n" + ini).toUtf8());
    NewWindow(kind);
    form->FormCreate();
    return *form;
  }
  QString Ini(const QString &key) {
    TMemIniFile ini(folder + optionsFile);
    return ini.ReadString("Options", key, "<missing>");
  }
  TFakeTrayBackend &Icon() { return *tray->Last(); }
  QString optionsFile;
};
