#pragma once
// The protractor's main window for the interaction tests (mouse, steps, keys, calculator, menus),
// driven against fakes: monitors, presenter, notification area, timers and clock, pointer and
// keyboard, prompts, menus, clipboard and shell. The skin has controls on the base, on arm A and
// on arm B (all 10 x 10 px):
//   base (placement relative to the tool's origin): Menu (0, 14), ColorSlideA (12, 14),
//     MoveRight (24, 14), InA (36, 14), Close (48, 14);
//   arm A (60 + MeasurementA, 20) AngleA, (72 + MeasurementA, 20) OutA;
//   arm B (60 + MeasurementB, 20) FlipB, (72 + MeasurementB, 20) AngleB.
// The vertex lies 30, 25 from the origin; the arms are 100 x 10 px pivoting 5 px from their
// inner end, so an arm of length L covers L - 5 .. L + 95 px from the vertex along its direction.
#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <memory>

#include "framework/gfx/GR32_RotLayer.h"
#include "framework/model/CaliperOptions.h"
#include "platform/gui/Application.h"
#include "platform/gui/LayeredWindow.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Timers.h"
#include "platform/gui/TrayIcon.h"
#include "platform/os/Clipboard.h"
#include "platform/os/Input.h"
#include "platform/os/Monitors.h"
#include "platform/os/Prompts.h"
#include "platform/os/Shell.h"
#include "platform/rtl/IniFiles.h"
#include "protractor/MainForm.h"
#include "protractor/window_fixture.h"
#include "support/TestEnv.h"

namespace Interaction {

inline QString SkinIni() {
  const char *controls[][3] = {
      {"MenuRect", "0, 14", "0"},      {"ColorSlideARect", "12, 14", "0"},
      {"MoveRightRect", "24, 14", "0"}, {"InARect", "36, 14", "0"},
      {"CloseRect", "48, 14", "0"},    {"AngleARect", "60, 20", "1"},
      {"OutARect", "72, 20", "1"},     {"FlipBRect", "60, 20", "2"},
      {"AngleBRect", "72, 20", "2"},
  };
  QString placement, normal, down, over;
  for (const auto &c : controls) {
    placement += QStringLiteral("%1=%2, 10, 10, %3\n").arg(c[0], c[1], c[2]);
    normal += QStringLiteral("%1=0, 50, 10, 10\n").arg(c[0]);
    down += QStringLiteral("%1=10, 50, 10, 10\n").arg(c[0]);
    over += QStringLiteral("%1=20, 50, 10, 10\n").arg(c[0]);
  }
  return QStringLiteral(
             "[General]\nName=Base\n[Main]\nFontFace=DejaVu Sans\nFontSize=12\nFontColor=000000\n"
             "[Horizontal]\nImage=skin.png\nBaseRect=0, 0, 60, 30\nSlideRect=0, 30, 100, 10\n"
             "BaseEdge=2\nSlideEdge=3\nCurveEdge=12\nBaseCenter=30, 25\nSlideCenter=5, 35\n"
             "SizeRect=2, 2, 40, 12, 0\n") +
         placement + QStringLiteral("[HorizontalControls]\n") + normal +
         QStringLiteral("[HorizontalControlsDown]\n") + down +
         QStringLiteral("[HorizontalControlsOver]\n") + over;
}

class Window : public TProtractorWindowTest {
 protected:
  void SetUp() override {
    TProtractorWindowTest::SetUp();
    TestEnv::writeFile(folder + "default/default.ini", SkinIni().toUtf8());
    CatchErrors();
  }
  // Creates the window with the tool at (400, 300), both arms 200 px long, A at 0 and B at 90
  // degrees, and draws it once.
  void Start(const QString &options = QString()) {
    // `options`: "Key=Value" lines that replace or add to these.
    TMemIniFile ini(folder + "Protractor.ini");
    ini.SetText("[Options]\nFirstTime=0\nX=400\nY=300\nAngleA=0\nAngleB=90\n"
                "MeasurementA=200\nMeasurementB=200\n");
    for (const QString &line : options.split('\n', Qt::SkipEmptyParts))
      ini.WriteString("Options", line.section('=', 0, 0), line.section('=', 1));
    ini.UpdateFile();
    NewWindow();
    form->CtrlDown = [this] { return input->modifiers.Contains(ssCtrl); };
    form->OpenCustomUnitsDialog = [this] { dialogs << "units"; };
    form->OpenTransparencyDialog = [this] { dialogs << "transparency"; };
    form->OpenAboutThisSkinDialog = [this] { dialogs << "about"; };
    form->OpenHelpWindow = [this] { dialogs << "help"; };
    // Closing is recorded, never done: the window stays for the test.
    form->OnCloseQuery = [this](TForm *, bool &CanClose) {
      closes << (form->CloseExits ? "exit" : "hide");
      CanClose = false;
    };
    form->FormCreate();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
    Draw();
  }
  QString Ini(const QString &key) {
    TMemIniFile ini(folder + "Protractor.ini");
    return ini.ReadString("Options", key, "<missing>");
  }
  QPointF Vertex() const {
    return QPointF(form->OriginX + form->PivotX(), form->OriginY + form->PivotY());
  }
  // A point `d` px from the vertex along the direction `deg`.
  QPoint Along(double deg, double d) const {
    const double r = deg * M_PI / 180;
    const QPointF v = Vertex();
    return QPoint(int(std::lround(v.x() + d * std::cos(r))), int(std::lround(v.y() + d * std::sin(r))));
  }
  QStringList dialogs, closes;
};

}  // namespace Interaction
