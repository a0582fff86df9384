#pragma once
// The fixture template for the main-window tests of every tool: the desktop fakes (one 1920 x 1080
// monitor), a fresh program folder, the application's start tag reset, and the tool's window made
// on that folder when a test asks for it. Everything the window hooked into the application is
// undone after the test.
//
//   class MainWindow : public TToolWindowTest<TfrmMain, MakeFolder> { ... };
//   NewWindow();          // the window, given the folder, not yet created
//   form->FormCreate();   // or Create() for both, StartCounted() to count its redraws too
#include <gtest/gtest.h>

#include <QPoint>
#include <QString>
#include <QStringList>
#include <memory>

#include "framework/gfx/GR32_RotLayer.h"
#include "framework/model/CaliperOptions.h"
#include "platform/gui/Application.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/IniFiles.h"
#include "support/TestEnv.h"
#include "support/fakes_fixture.h"

template <class TWindow, QString (*MakeFolder)()>
class TToolWindowTest : public ::testing::Test, protected TWindowFakes {
 protected:
  void SetUp() override {
    monitors->SetMonitors({TFakeMonitors::Make(0, 0, 1920, 1080, true)});
    folder = MakeFolder();
    Application->Tag = 0;
  }
  void TearDown() override {
    form.reset();
    Application->OnIdle = nullptr;
    Application->OnException = nullptr;
    Application->Tag = 0;
  }

  // Two monitors of 1920 x 1080: the primary (monitor 0) right of the desktop's corner, the other
  // at (0, 0) and first in the platform's list.
  void PrimaryRightOfTheCorner() {
    monitors->SetMonitors({TFakeMonitors::Make(0, 0, 1920, 1080),
                           TFakeMonitors::Make(1920, 0, 1920, 1080, true)});
  }
  // Every key of the options of `kind` is in the Options section of the program folder's
  // `optionsFile`, except MaxLength, which is never written.
  void ExpectEveryOptionKeyWritten(TProgramKind kind, const QString &optionsFile) {
    TMemIniFile ini(folder + optionsFile);
    for (const TCaliperOptions::TKey &k : TCaliperOptions::KeySet(kind)) {
      SCOPED_TRACE(k.name);
      if (QLatin1String(k.name) == "MaxLength")
        EXPECT_EQ(ini.ReadString("Options", k.name, "<missing>"), "<missing>");
      else
        EXPECT_NE(ini.ReadString("Options", k.name, "<missing>"), "<missing>");
    }
  }

  // A new window on the test's program folder (made with `args`); its creation (FormCreate) is
  // the test's.
  template <class... TArgs>
  TWindow &NewWindow(TArgs &&...args) {
    form = std::make_unique<TWindow>(std::forward<TArgs>(args)...);
    form->SetProgramFolder(folder);
    return *form;
  }
  // A new window, created.
  TWindow &Create() {
    NewWindow();
    form->FormCreate();
    return *form;
  }
  // A new window, created, with its redraw events counted in `updates`; with `ini` given, the
  // program's options file `optionsFile` holds those lines of its Options section (after
  // FirstTime=0) first.
  TWindow &StartCounted(const QString &optionsFile = QString(), const QString &ini = QString()) {
    if (!ini.isEmpty())
      TestEnv::writeFile(folder + optionsFile, ("[Options]\nFirstTime=0\n" + ini).toUtf8());
    NewWindow();
    form->OnUpdateEvent = [this] { ++updates; };
    form->FormCreate();
    return *form;
  }
  // A full redraw (places and turns the layers, so that hit tests see them).
  void Draw() {
    form->NeedsRender = true;
    form->Render();
    form->ButtonVisualsChanged = false;
  }
  // The centre of a skin control's normal look on the window.
  QPoint ControlAt(int c) const {
    const TRect r = form->ButtonLayers[size_t(c)].Normal->GetTransformedBounds();
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // The layer's place in the stack (-1 for none).
  static int At(const TRotLayer *l) { return l ? l->Index() : -1; }
  // The composed picture's pixel at a window point (the paint buffer holds only the part of the
  // window the tool covers).
  TColor32 Composed(int x, int y) const {
    const TBitmap32 &b = form->Src->Buffer;
    return b.PixelS(x - b.Origin.X, y - b.Origin.Y);
  }
  // The captions of a menu's items, in order.
  static QStringList Captions(const TMenuItem &menu) {
    QStringList out;
    for (int i = 0; i < menu.Count(); ++i) out << menu.Items(i)->Caption();
    return out;
  }
  // The pointer and the keyboard, as the window's events deliver them (the fake input follows).
  void Press(QPoint p, TShiftState s = {}) {
    input->buttons = ssLeft;
    form->SrcMouseDown(mbLeft, s | ssLeft, p.x(), p.y());
  }
  void MoveTo(QPoint p, TShiftState s = {}) { form->SrcMouseMove(s, p.x(), p.y()); }
  void Release(QPoint p, TShiftState s = {}) {
    input->buttons = {};
    form->SrcMouseUp(mbLeft, s, p.x(), p.y());
  }
  void Key(uint16_t key, TShiftState s = {}) {
    uint16_t k = key;
    form->FormKeyDown(k, s);
  }
  // Types the characters through the character handler, as the keyboard would.
  void Type(const QString &text) {
    for (QChar c : text) form->DispatchKeyDown(0, {}, c);
  }
  void Enter() { form->DispatchKeyDown(VK_RETURN, {}, QChar(13)); }

  // Errors the application would report in a message box are collected in `errors` instead.
  void CatchErrors() {
    Application->OnException = [this](TApplication *, const QString &m) { errors << m; };
  }

  QString folder;
  std::unique_ptr<TWindow> form;
  QStringList errors;
  int updates = 0;
};
