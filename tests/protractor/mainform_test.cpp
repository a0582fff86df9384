// The protractor's main window driven against fakes of the desktop: monitors, the layered-window
// presenter, the notification area, timers, pointer and keyboard, prompts.
#include <gtest/gtest.h>

#include "framework/model/CaliperOptions.h"
#include "framework/model/CaliperSkin.h"
#include "framework/gfx/GR32_RotLayer.h"
#include "framework/model/SkinList.h"
#include "platform/gfx/Layers.h"
#include "platform/gui/Application.h"
#include "platform/gui/LayeredWindow.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Timers.h"
#include "platform/gui/TrayIcon.h"
#include "platform/os/Input.h"
#include "platform/os/Monitors.h"
#include "platform/os/Prompts.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "protractor/MainForm.h"
#include "protractor/window_fixture.h"
#include "support/TestEnv.h"

namespace {

class MainWindow : public TProtractorWindowTest {
 protected:
  void Start() {
    NewWindow();
    form->CtrlDown = [this] { return ctrl; };
    form->OnUpdateEvent = [this] { ++updates; };
    form->FormCreate();
    presenter = presenters.Last();
  }
  QString Ini(const QString &key) {
    TMemIniFile ini(folder + "Protractor.ini");
    return ini.ReadString("Options", key, "<missing>");
  }
  // The vertex on the window, as the base layer places it.
  QPointF Vertex() const {
    return QPointF(form->OriginX + form->PivotX(), form->OriginY + form->PivotY());
  }

  TRecordingPresenter *presenter = nullptr;
  bool ctrl = false;
};

TEST_F(MainWindow, FirstStartOnMonitorZeroAndOptionsWritten) {
  PrimaryRightOfTheCorner();
  Start();
  EXPECT_EQ(form->OriginX, 1920 + 200);
  EXPECT_EQ(form->OriginY, 150);
  EXPECT_EQ(Ini("FirstTime"), "0");
  EXPECT_EQ(Ini("X"), "2120");
  EXPECT_EQ(Ini("Y"), "150");
  EXPECT_EQ(form->MaxLength, 3989 + 200);  // round(sqrt(3840^2 + 1080^2)) + 200
  EXPECT_EQ(form->DragPart, -1);
  EXPECT_TRUE(form->CloseExits);
  EXPECT_EQ(form->MasterAlpha, 255);
  ASSERT_NE(form->BaseLayer, nullptr);
  ASSERT_NE(form->SlideALayer, nullptr);
  ASSERT_NE(form->SlideBLayer, nullptr);
  EXPECT_NE(form->TextLayer, nullptr);
  EXPECT_TRUE(prompts->messages.isEmpty()) << prompts->messages.join("|").toStdString();

  // The first idle pass draws the tool once, at its place, and hands the tool's part over.
  bool done = false;
  form->AppIdle(done);
  ASSERT_NE(presenter, nullptr);
  ASSERT_EQ(presenter->shown.size(), 1u);
  const QRect shown = presenter->shown.back().bounds;
  EXPECT_TRUE(shown.contains(Vertex().toPoint())) << shown.x() << "," << shown.y();
  EXPECT_LT(shown.width(), 800);  // the tool, not the desktop
  EXPECT_EQ(form->ShownText, "10");
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(form->NeedsRender);
  form->AppIdle(done);  // nothing changed: no second picture
  EXPECT_EQ(presenter->shown.size(), 1u);
}

TEST_F(MainWindow, LaterStartUsesTheSavedState) {
  TestEnv::writeFile(folder + "Protractor.ini",
                     "[Options]\nFirstTime=0\nX=50\nY=60\nAngleA=30\nAngleB=75\n"
                     "MeasurementA=120\nMeasurementB=150\nTransparency=50\nMaxLength=5000\n");
  Start();
  EXPECT_EQ(form->OriginX, 50);
  EXPECT_EQ(form->OriginY, 60);
  EXPECT_EQ(form->AngleA, 30);
  EXPECT_EQ(form->MeasurementB, 150);
  EXPECT_EQ(form->MaxLength, 5000);
  EXPECT_EQ(form->MasterAlpha, 128);  // Round(50 * 2.55) at extended precision
  form->Render();
  EXPECT_EQ(form->ShownText, "45");
  EXPECT_EQ(form->MasterAlpha, 128);
}

TEST_F(MainWindow, RenderClampsLengthsAndPublishesTheReading) {
  Start();
  form->AngleA = 55;
  form->AngleB = 10;
  form->MeasurementA = 0.6f;
  form->MeasurementB = 201.5f;
  form->OriginX = 300;
  form->NeedsRender = true;
  form->Render();
  EXPECT_EQ(form->MeasurementA, 0);
  EXPECT_EQ(form->MeasurementB, 202);
  EXPECT_EQ(form->ShownText, "315");
  EXPECT_FLOAT_EQ(form->ShownValue, 315);
  EXPECT_EQ(tray->Last()->toolTip, "Protractor 315 Degrees");
  // The reading is the main window's title; the application's title (the caption of messages)
  // stays the program's name.
  EXPECT_EQ(form->Caption(), "Protractor 315 Degrees");
  EXPECT_NE(Application->Title(), "Protractor 315 Degrees");
  EXPECT_EQ(form->Options->X, 300);  // copied for the next save, not saved
  EXPECT_EQ(form->Options->AngleA, 55);
  EXPECT_NE(Ini("X"), "300");
  EXPECT_EQ(updates, 1);

  // While typing the text, the hint and the title stay; the number follows.
  form->Typing = true;
  form->ShownText = "12";
  form->AngleB = 100;
  form->Render();
  EXPECT_EQ(form->ShownText, "12");
  EXPECT_FLOAT_EQ(form->ShownValue, 45);
  EXPECT_EQ(tray->Last()->toolTip, "Protractor 315 Degrees");
  EXPECT_EQ(form->Caption(), "Protractor 315 Degrees");

  // The radians unit with fractions of pi.
  form->Typing = false;
  form->Units->SetSelectedUnit(1);
  form->AngleA = 0;
  form->AngleB = 90;
  form->Render();
  EXPECT_EQ(form->ShownText, QString::fromUtf8("π/2"));
}

TEST_F(MainWindow, ArmsTurnAboutTheVertex) {
  Start();
  form->AngleA = 0;
  form->AngleB = 90;
  form->MeasurementA = form->MeasurementB = 150;
  form->Render();
  const QPointF v = Vertex();
  // The arm image (100 px, pivot 5 px from its left end) slides out by the arm's length before it
  // turns: arm B points straight down, its pivot 150 px below the vertex.
  const TRect b = form->SlideBLayer->GetTransformedBounds();
  EXPECT_NEAR(b.Top, v.y() + 150 - 5, 1);
  EXPECT_NEAR(b.Bottom, v.y() + 150 - 5 + 100, 1);
  EXPECT_NEAR(b.Left, v.x() - 5, 1);  // the pivot row (5 of 10) lies on the vertical line
  // Arm A points right.
  const TRect a = form->SlideALayer->GetTransformedBounds();
  EXPECT_NEAR(a.Left, v.x() + 150 - 5, 1);
  EXPECT_NEAR(a.Right, v.x() + 150 - 5 + 100, 1);
  EXPECT_NEAR(a.Top, v.y() - 5, 1);
  // The control on arm B turned with it; the one on the base did not.
  const TRotLayer *flipB = form->ButtonLayers[pcFlipB].Normal;
  ASSERT_NE(flipB, nullptr);
  EXPECT_FLOAT_EQ(flipB->Angle, -90);
  ASSERT_NE(form->ButtonLayers[pcClose].Normal, nullptr);
  EXPECT_FLOAT_EQ(form->ButtonLayers[pcClose].Normal->Angle, 0);
}

TEST_F(MainWindow, StickyAnglesOnlyWhileDragging) {
  Start();
  form->AngleA = -1;
  form->AngleB = 43.5f;
  form->Render();
  EXPECT_FLOAT_EQ(form->ShownAngleB, 43.5f);  // outside a drag nothing snaps
  form->Dragging = true;
  form->Render();
  EXPECT_FLOAT_EQ(form->ShownAngleA, 360);
  EXPECT_FLOAT_EQ(form->ShownAngleB, 45);
  EXPECT_FLOAT_EQ(form->AngleB, 43.5f);  // the stored angle is untouched
  ctrl = true;  // Ctrl inverts the option
  form->Render();
  EXPECT_FLOAT_EQ(form->ShownAngleB, 43.5f);
  form->Options->StickyAngle = false;
  form->Render();
  EXPECT_FLOAT_EQ(form->ShownAngleB, 45);
}

TEST_F(MainWindow, DraggedOffTheDesktopIsRecentred) {
  Start();
  form->Render();
  const int before = updates;
  form->OriginX = -5000;
  form->NeedsRender = true;
  form->Render();
  EXPECT_EQ(updates, before);  // no event for that render
  EXPECT_TRUE(form->NeedsRender);
  EXPECT_EQ(form->AngleA, 0);
  EXPECT_EQ(form->AngleB, 10);
  EXPECT_EQ(form->MeasurementA, 200);
  EXPECT_EQ(form->MeasurementB, 200);
  EXPECT_EQ(Vertex(), QPointF(960, 540));
  bool done = true;
  form->AppIdle(done);
  EXPECT_EQ(updates, before + 1);
  EXPECT_FALSE(form->NeedsRender);
}

TEST_F(MainWindow, CenterOnScreenPutsTheVertexInTheMiddleOfThePrimaryMonitor) {
  // The primary (1600 x 1200) right of a 1280 x 1024 monitor that the platform lists first.
  monitors->SetMonitors({TFakeMonitors::Make(0, 0, 1280, 1024),
                         TFakeMonitors::Make(1280, 0, 1600, 1200, true)});
  Start();
  form->mnuCenterOnScreenClick(nullptr);
  EXPECT_EQ(Vertex(), QPointF(1280 + 800, 600));
  // Dragged into the strip below the left monitor, which no monitor shows: it comes back there.
  form->OriginX = 300 - int(form->PivotX());
  form->OriginY = 1110;
  form->AngleB = 30;
  form->NeedsRender = true;
  form->Render();
  EXPECT_EQ(form->AngleB, 10);
  EXPECT_EQ(Vertex(), QPointF(1280 + 800, 600));
}

TEST_F(MainWindow, WithoutColourBarsTheEmptyArcKeepsTheToolOnTheWindow) {
  Start();
  form->Options->ThinColorBars = false;
  form->BuildLayers();
  form->AngleB = 50;
  form->Render();
  EXPECT_EQ(form->ColorBarALayer, nullptr);
  EXPECT_EQ(form->CurveLayer->Bitmap()->Width(), 0);  // the arc is not drawn
  const int before = updates;
  // Every drawn layer lies left of the window, but the empty arc layer still counts at (0, 0).
  form->OriginX = -5000;
  form->NeedsRender = true;
  form->Render();
  EXPECT_FALSE(form->NeedsRender);
  EXPECT_EQ(updates, before + 1);
  EXPECT_EQ(form->OriginX, -5000);
  EXPECT_EQ(form->AngleB, 50);
  EXPECT_EQ(form->ToolBounds.Left, 0);
  EXPECT_EQ(form->ToolBounds.Right, 0);
}

TEST_F(MainWindow, FadedWhenAnotherWindowIsInFront) {
  Start();
  bool done;
  form->AppIdle(done);
  ASSERT_EQ(presenter->shown.size(), 1u);
  const QPoint v = Vertex().toPoint() + QPoint(0, -10);  // on the base
  auto alphaAt = [&](const TRecordingPresenter::Shown &s) {
    return qAlpha(s.pixels.pixel(v - s.bounds.topLeft()));
  };
  const int front = alphaAt(presenter->shown.back());
  EXPECT_GT(front, 200);
  presenter->foreground = false;
  form->AppIdle(done);  // a refresh without a full render
  EXPECT_TRUE(form->DrawnInactive);
  EXPECT_EQ(form->MasterAlpha, 217);
  ASSERT_GE(presenter->shown.size(), 2u);
  EXPECT_LT(alphaAt(presenter->shown.back()), front);
  const int behind = alphaAt(presenter->shown.back());
  EXPECT_NEAR(behind, front * 0.85, 3);
  // Moving an arm refades what was recomposed only: the base keeps its alpha, faded once.
  form->AngleB = 40;
  form->Render();
  EXPECT_EQ(alphaAt(presenter->shown.back()), behind);
  presenter->foreground = true;
  form->AppIdle(done);
  EXPECT_EQ(alphaAt(presenter->shown.back()), front);
}

TEST_F(MainWindow, ASkinChangeKeepsTheVertexInPlace) {
  Start();
  form->Render();
  const QPointF v = Vertex();
  const QString other = ProgFolder::AddSkin(folder, "Shifted", 4, -3);
  form->Options->skinPath = other;
  form->SetSkinList(std::make_unique<TSkinList>(folder + "skins", folder + "default/default.ini",
                                                other, TProgramKind::Protractor));
  form->BuildLayers();
  EXPECT_EQ(Vertex(), v);
  EXPECT_EQ(form->OriginX, v.x() - 34);
  EXPECT_EQ(form->OriginY, v.y() - 22);
}

TEST_F(MainWindow, HideToTrayShowsTheBalloonOnce) {
  Start();
  // On screen the notification area shows the colour icon from the start.
  EXPECT_TRUE(tray->Last()->hasIcon);
  EXPECT_TRUE(tray->Last()->iconPath.endsWith("AppTray.ico"));
  form->Show();
  form->HideToTray();
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(form->mnuOpen->Visible());
  EXPECT_TRUE(tray->Last()->iconPath.endsWith("AppTrayGray.ico"));
  ASSERT_EQ(tray->Last()->balloons.size(), 1u);
  EXPECT_EQ(tray->Last()->balloons[0].title, "Kelmora is still running");
  EXPECT_EQ(tray->Last()->balloons[0].text, "To show the Kelmora click this icon");
  EXPECT_EQ(Ini("ShowMinimizeBalloon"), "0");
  EXPECT_TRUE(form->CloseExits);

  form->NeedsRender = false;
  form->ShowFromTray();
  EXPECT_TRUE(form->Visible());
  EXPECT_FALSE(form->mnuOpen->Visible());
  EXPECT_TRUE(tray->Last()->iconPath.endsWith("AppTray.ico"));
  EXPECT_TRUE(form->NeedsRender);
  EXPECT_FALSE(form->ButtonLayers[pcClose].Over->Visible());

  form->HideToTray();
  EXPECT_EQ(tray->Last()->balloons.size(), 1u);  // once per options file
}

TEST_F(MainWindow, ExitSavesBeforeOnQuit) {
  Start();
  form->OriginX = 321;
  form->Units->SetSelectedUnit(1);
  form->Render();
  QString xAtQuit, unitAtQuit;
  form->OnQuitEvent = [&] {
    xAtQuit = Ini("X");
    unitAtQuit = TMemIniFile(folder + "angles.ini").ReadString("Options", "SelectedUnit", "");
  };
  TCloseAction action = caNone;
  form->CloseExits = true;
  form->FormClose(action);
  EXPECT_EQ(action, caFree);
  EXPECT_EQ(xAtQuit, "321");
  EXPECT_EQ(unitAtQuit, "1");
  // A second close while quitting (a client's OnQuit handler) does nothing.
  form->OnQuitEvent = [&] {
    TCloseAction again = caFree;
    form->FormClose(again);
    EXPECT_EQ(again, caNone);
  };
  form->FormClose(action);
}

TEST_F(MainWindow, StartTimerAfterSlashM) {
  Start();
  form->Show();
  Application->Tag = 1;
  timers->Advance(1);
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(form->mnuOpen->Visible());
  EXPECT_EQ(Application->Tag, 0);
  EXPECT_TRUE(form->CloseExits);
  EXPECT_FALSE(form->timStart.Enabled());
}

TEST_F(MainWindow, SlashMWithoutANotificationAreaShowsTheTool) {
  tray->available = false;
  Start();
  Application->Tag = 1;
  timers->Advance(1);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(Application->Tag, 0);
}

TEST_F(MainWindow, TrayOptionsOffMakeHideExit) {
  TestEnv::writeFile(folder + "Protractor.ini", "[Options]\nFirstTime=0\nRightClickMenu=0\n");
  Start();
  EXPECT_EQ(tray->Last() ? form->CoolTrayIcon1.PopupMenu : nullptr, nullptr);
  EXPECT_FALSE(form->PopupMenu1.AutoPopup);
  EXPECT_FALSE(form->TrayUsable());
}

TEST_F(MainWindow, DragWithLinkedAnglesAndLengthSteps) {
  Start();
  form->Render();
  const QPointF v = Vertex();
  form->AngleA = 0;
  form->AngleB = 0;
  form->MeasurementB = 100;
  form->Options->LinkAngles = true;
  // Grab arm B's tip and carry it a quarter turn about the vertex.
  form->LastMouseX = int(v.x()) + 100;
  form->LastMouseY = int(v.y());
  form->NeedsRender = false;
  form->DragArm(int(v.x()), int(v.y()) + 100, false, false, false);
  EXPECT_NEAR(form->AngleB, 90, 0.5);
  EXPECT_NEAR(form->AngleA, form->AngleB, 1e-4);  // linked: the difference stays
  EXPECT_NEAR(form->MeasurementB, 100, 0.5);
  EXPECT_TRUE(form->NeedsRender);

  form->Typing = true;
  form->AddToMeasurement(true, -500);
  EXPECT_FALSE(form->Typing);
  EXPECT_EQ(form->MeasurementA, 200 - 500);  // no limit here
  form->Render();
  EXPECT_EQ(form->MeasurementA, 0);  // the redraw clamps
}

TEST_F(MainWindow, ThinColourBarLiesOnTheArmThroughTheVertex) {
  Start();
  form->AngleA = 30;
  form->MeasurementA = 120;
  form->Render();
  ASSERT_NE(form->ColorBarALayer, nullptr);
  TBitmap32 *bar = form->ColorBarALayer->Bitmap();
  EXPECT_EQ(bar->Width(), 120 + 3 + 1);  // L + SlideEdge + 1
  EXPECT_EQ(bar->Height(), 3);
  EXPECT_EQ(AlphaComponent(bar->Pixel(1, 1)), 0);    // before BaseEdge
  EXPECT_EQ(AlphaComponent(bar->Pixel(2, 1)), 255);  // from BaseEdge
  EXPECT_EQ(AlphaComponent(bar->Pixel(122, 1)), 255);
  EXPECT_EQ(AlphaComponent(bar->Pixel(50, 0)), 0);
  const TRotLayer *l = form->ColorBarALayer;
  EXPECT_NEAR(l->Position.X + l->Pivot.X, Vertex().x(), 1e-3);  // the pivot lands on the vertex
  EXPECT_NEAR(l->Position.Y + l->Pivot.Y, Vertex().y(), 1e-3);
  EXPECT_FLOAT_EQ(l->Angle, -30);
  // Thick bars: five rows, three filled.
  form->Options->ColorBars = false;
  form->Render();
  EXPECT_EQ(bar->Height(), 5);
  EXPECT_EQ(AlphaComponent(bar->Pixel(50, 3)), 255);
  EXPECT_EQ(AlphaComponent(bar->Pixel(50, 4)), 0);
}

TEST_F(MainWindow, UnreadableSkinImageKeepsTheOldLayers) {
  Start();
  form->Render();
  TRotLayer *base = form->BaseLayer;
  const int count = form->Src->Layers.Count();
  // The skin's image becomes a broken bitmap file.
  TCaliperSkin *skin = form->Skins->Current;
  skin->IsPng = false;
  skin->ImagePath = folder + "default/broken.bmp";
  TestEnv::writeFile(skin->ImagePath, "BMnot really a bitmap");
  EXPECT_ANY_THROW(form->BuildLayers());
  EXPECT_EQ(form->BaseLayer, base);
  EXPECT_EQ(form->Src->Layers.Count(), count);
  form->Render();  // still draws
  EXPECT_FALSE(form->NeedsRender);
}

TEST_F(MainWindow, ASkinWhosePicturesNeedTooMuchMemoryIsRefusedAndTheOldLayersStay) {
  Start();
  form->Render();
  TRotLayer *base = form->BaseLayer;
  const int count = form->Src->Layers.Count();
  // Each look of these controls alone is held to the largest cut (64 MB); the five without looks
  // of their own have two looks of their placement's size (the pressed look copies the empty
  // hover look at first), the Close control keeps its small looks.
  TCaliperSkin *skin = form->Skins->Current;
  for (int c = 0; c < 6; ++c)
    skin->Controls()[size_t(c)]->SetFromText(0, "-2000000000, -2000000000, 2000000000, 2000000000, 0",
                                             skin->ImageWidth, skin->ImageHeight);
  try {
    form->BuildLayers();
    ADD_FAILURE() << "no error";
  } catch (const EGraphicsError &e) {
    EXPECT_EQ(e.Message, "The skin \"Base\" needs 641 MB for its pictures; a skin may use at most "
                         "256 MB.");
  }
  EXPECT_EQ(form->BaseLayer, base);
  EXPECT_EQ(form->Src->Layers.Count(), count);
  form->Render();  // still draws
  EXPECT_FALSE(form->NeedsRender);
}

TEST_F(MainWindow, ARefusedSkinLeavesTheArcAtTheSizeOfTheLayersThatStay) {
  Start();
  form->Render();
  ASSERT_EQ(form->CurveLayer->Bitmap()->Width(), 2 * 12 + 4);
  // The skin now asks for the largest arc, whose picture alone is past the bound.
  TCaliperSkin *skin = form->Skins->Current;
  skin->CurveEdge = 1000000;
  EXPECT_THROW(form->BuildLayers(), EGraphicsError);
  form->NeedsRender = true;
  form->Render();
  EXPECT_EQ(form->CurveLayer->Bitmap()->Width(), 2 * 12 + 4);
  EXPECT_EQ(form->CurveLayer->Bitmap()->Height(), 2 * 12 + 4);
}

}  // namespace
