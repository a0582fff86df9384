// The shared main-window base against a minimal fake tool: creation, closing and exiting, the
// notification area, the start timer, the idle redraw cycle and the fading by foreground.
#include <QImage>

#include "framework/faketool_fixture.h"

namespace {

TEST_F(FakeTool, CreationRunsTheCommonStepsAndTheToolsHooksInOrder) {
  QImage web(16, 16, QImage::Format_ARGB32);
  web.fill(QColor(0, 90, 200));
  ASSERT_TRUE(web.save(folder + "img/visitWebsite.png", "PNG"));
  Start("AngleA=33\nMeasurementA=120\nStickyAngle=0\nQuality=0\nTransparency=50\nRunAtStart=1\n");
  EXPECT_EQ(form->calls,
            (QStringList{"ApplyToolChecks", "ReadToolState", "ForgetToolLayers", "BuildToolLayers"}));
  EXPECT_EQ(form->Angle, 33);
  EXPECT_EQ(form->Length, 120);
  EXPECT_TRUE(form->mnuLow->Checked());
  EXPECT_FALSE(form->mnuHigh->Checked());
  EXPECT_FALSE(form->mnuStickyAngle->Checked());
  EXPECT_TRUE(form->mnuRunatStartUp->Checked());
  EXPECT_EQ(form->MasterAlpha, 128);
  EXPECT_EQ(form->MaxLength, 2403);  // round(sqrt(1920^2 + 1080^2)) + 200
  EXPECT_EQ(form->DragPart, -1);
  ASSERT_NE(form->BaseLayer, nullptr);
  ASSERT_NE(form->TextLayer, nullptr);
  EXPECT_NE(form->ButtonLayers[0].Normal, nullptr);                          // Close
  EXPECT_NE(form->ButtonLayers[size_t(form->StepControl)].Normal, nullptr);  // the step control
  EXPECT_EQ(form->SrcCursor, 1);
  // "Visit Website" shows the program folder's picture.
  EXPECT_EQ(form->ImageList1.Image(form->mnuWebLink->ImageIndex()).pixel(8, 8), web.pixel(8, 8));
  EXPECT_TRUE(bool(Application->OnIdle));
  EXPECT_EQ(frmMain, form.get());
  EXPECT_EQ(RunningProgram(), TProgramKind::Protractor);
}

TEST_F(FakeTool, EachProgramReadsItsOwnFilesAndSkinKeys) {
  struct Case {
    TProgramKind kind;
    const char *options;
    TUnitsKind units;
    size_t controls;
    const char *zeroItem;
  } cases[] = {
      {TProgramKind::Protractor, "Protractor.ini", TUnitsKind::Angles, 24, "Set Zero Angle"},
      {TProgramKind::Compass, "Compass.ini", TUnitsKind::Distances, 18, nullptr},
      {TProgramKind::Calipers, "Caliper.ini", TUnitsKind::Distances, 16, "Set Zero Point"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.options);
    StartAs(c.kind);
    EXPECT_EQ(form->Options->IniPath, folder + c.options);
    EXPECT_EQ(form->Options->Kind(), c.kind);
    EXPECT_EQ(form->Units->Kind(), c.units);
    ASSERT_NE(form->CurrentSkin(), nullptr);
    EXPECT_EQ(form->CurrentSkin()->Kind, c.kind);
    EXPECT_EQ(form->CurrentSkin()->Controls().size(), c.controls);
    EXPECT_EQ(form->Skins->Kind, c.kind);
    // The skin's controls were read with the program's keys: the step control has its layers.
    EXPECT_NE(form->ButtonLayers[size_t(form->StepControl)].Normal, nullptr);
    EXPECT_EQ(form->Caption(), ProgramIdentity(c.kind).Caption);
    EXPECT_EQ(form->mnuOpen->Caption(), ProgramIdentity(c.kind).OpenCaption);
    TMenuItem *zero = form->ZeroItem();
    if (c.zeroItem) {
      ASSERT_NE(zero, nullptr);
      EXPECT_EQ(zero->Caption(), c.zeroItem);
    } else {
      EXPECT_EQ(zero, nullptr);
    }
    // A rescan when the menu opens keeps the program's keys.
    ProgFolder::AddSkin(folder, "Another", 0, 0);
    form->PopupMenu1Popup(&form->PopupMenu1);
    EXPECT_EQ(form->Skins->Kind, c.kind);
    EXPECT_EQ(form->Skins->Names.size(), 2);
  }
}

TEST_F(FakeTool, FirstStartPlacesTheToolBesideMonitorZeroAndSavesAtOnce) {
  PrimaryRightOfTheCorner();
  TestEnv::writeFile(folder + "Protractor.ini", "");
  optionsFile = "Protractor.ini";
  Create();
  EXPECT_EQ(form->OriginX, 1920 + 200);
  EXPECT_EQ(form->OriginY, 150);
  EXPECT_EQ(Ini("FirstTime"), "0");
  EXPECT_EQ(Ini("X"), "2120");
}

TEST_F(FakeTool, AMonitorComingOrGoingLeavesTheToolOnItsMonitorOrBringsItBack) {
  auto named = [](const char *name, int x, int y, int w, int h, bool primary) {
    TMonitor m = TFakeMonitors::Make(x, y, w, h, primary);
    m.Name = name;
    return m;
  };
  const TMonitor primary = named("DP-1", 0, 0, 1920, 1080, true);
  const TMonitor left = named("HDMI-1", -1280, 0, 1280, 1024, false);
  monitors->SetMonitors({primary});
  Start();  // the origin at (400, 300)
  auto onScreen = [&] { return form->WindowToScreen(form->OriginX, form->OriginY); };
  ASSERT_EQ(onScreen(), QPoint(400, 300));
  // A monitor comes left of the primary: the window covers it too and starts there, and the
  // tool stays on the same screen point.
  form->NeedsRender = false;
  monitors->SetMonitors({primary, left});
  EXPECT_EQ(form->BoundsRect(), QRect(-1280, 0, 3200, 1080));
  EXPECT_EQ(onScreen(), QPoint(400, 300));
  EXPECT_TRUE(form->NeedsRender);
  Draw();
  EXPECT_EQ(onScreen(), QPoint(400, 300));
  // The monitors as a display server may lay them out without the left one: the primary moves
  // to the desktop's corner, and the tool with it.
  monitors->SetMonitors({named("HDMI-1", 0, 0, 1280, 1024, false), named("DP-1", 1280, 0, 1920, 1080, true)});
  EXPECT_EQ(onScreen(), QPoint(1280 + 400, 300));
  monitors->SetMonitors({named("DP-1", 0, 0, 1920, 1080, true)});
  EXPECT_EQ(form->BoundsRect(), QRect(0, 0, 1920, 1080));
  EXPECT_EQ(onScreen(), QPoint(400, 300));
  // A tool on a monitor that goes keeps its screen point; where no monitor shows it any more, it
  // comes back.
  monitors->SetMonitors({primary, left});
  form->OriginX = 200;  // the screen's x -1080, on the left monitor
  Draw();
  EXPECT_FALSE(form->calls.contains("CenterOnScreen"));
  monitors->SetMonitors({primary});
  EXPECT_EQ(onScreen(), QPoint(-1080, 300));
  Draw();
  EXPECT_TRUE(form->calls.contains("CenterOnScreen"));
}

TEST_F(FakeTool, AnErrorWhileCreatingStillInstallsCursorsAndTheIdleHandler) {
  // A broken skin image: reading the layers raises.
  TestEnv::writeFile(folder + "default/default.ini",
                     "[General]\nName=Broken\n[Horizontal]\nImage=broken.bmp\nBaseRect=0, 0, 5, 5\n");
  TestEnv::writeFile(folder + "default/broken.bmp", "BMnot really a bitmap");
  const auto handler = TCaliperSkin::UnrecoverableImageHandler();
  TCaliperSkin::UnrecoverableImageHandler() = [] {};
  NewWindow();
  EXPECT_ANY_THROW(form->FormCreate());
  TCaliperSkin::UnrecoverableImageHandler() = handler;
  EXPECT_EQ(form->SrcCursor, 1);
  EXPECT_TRUE(bool(Application->OnIdle));
  bool done = false;
  form->AppIdle(done);  // no layers: nothing to draw, and no crash
  EXPECT_TRUE(done);
}

TEST_F(FakeTool, ExitSavesThenRaisesOnQuitOnceAndFreesTheWindow) {
  Start();
  form->Options->X = 321;
  // The unit chosen in the menu is saved by nothing but the exit.
  TMenuItem *radians = nullptr;
  for (int i = 0; i < form->mnuUnits->Count(); ++i)
    if (form->mnuUnits->Items(i)->Caption() == "Radians") radians = form->mnuUnits->Items(i);
  ASSERT_NE(radians, nullptr);
  radians->Click();
  ASSERT_EQ(form->Units->Selected, 1);
  auto savedUnit = [this] {
    return TMemIniFile(folder + "angles.ini").ReadString("Options", "SelectedUnit", "<missing>");
  };
  EXPECT_EQ(savedUnit(), "0");
  QString xAtQuit, unitAtQuit;
  int quits = 0;
  form->OnQuitEvent = [&] {
    ++quits;
    xAtQuit = Ini("X");
    unitAtQuit = savedUnit();
    // A client's handler that asks to close again while the tool quits changes nothing.
    TCloseAction again = caFree;
    form->FormClose(again);
    EXPECT_EQ(again, caNone);
  };
  TCloseAction action = caNone;
  form->FormClose(action);
  EXPECT_EQ(action, caFree);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(xAtQuit, "321");  // saved before the event
  EXPECT_EQ(unitAtQuit, "1");
  // The next start reads the tool in that unit.
  Start();
  EXPECT_EQ(form->Units->Selected, 1);
  EXPECT_EQ(form->Units->GetUnitName(form->Units->Selected), "Radians");
}

TEST_F(FakeTool, HidingSwapsTheIconShowsTheOpenItemAndTheBalloonOnce) {
  Start();
  EXPECT_TRUE(Icon().iconPath.endsWith("AppTray.ico"));
  EXPECT_EQ(Icon().toolTip, "Kelmora");
  form->Show();
  form->HideToTray();
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(form->CloseExits);  // set back after the close
  EXPECT_TRUE(form->mnuOpen->Visible());
  EXPECT_TRUE(Icon().iconPath.endsWith("AppTrayGray.ico"));
  ASSERT_EQ(Icon().balloons.size(), 1u);
  EXPECT_EQ(Icon().balloons[0].title, "Kelmora is still running");
  EXPECT_EQ(Icon().balloons[0].text, "To show the Kelmora click this icon");
  EXPECT_EQ(Icon().balloons[0].timeoutMs, 30 * 1000);
  EXPECT_EQ(Ini("ShowMinimizeBalloon"), "0");

  // The click that hid the tool left the Close control lit.
  form->ButtonLayers[0].Over->SetVisible(true);
  form->NeedsRender = false;
  form->ShowFromTray();
  EXPECT_TRUE(form->Visible());
  EXPECT_FALSE(form->mnuOpen->Visible());
  EXPECT_TRUE(Icon().iconPath.endsWith("AppTray.ico"));
  EXPECT_FALSE(form->ButtonLayers[0].Over->Visible());
  EXPECT_TRUE(form->NeedsRender);
  form->HideToTray();
  EXPECT_EQ(Icon().balloons.size(), 1u);
}

TEST_F(FakeTool, HideExitsWhereTheNotificationAreaCouldNotBringTheToolBack) {
  struct Case {
    const char *name;
    const char *ini;
    bool host;
    bool hides;
  } cases[] = {
      {"both options, a host", "", true, true},
      {"no tray icon", "SystemTrayIcon=0\n", true, false},
      {"no menu", "RightClickMenu=0\n", true, false},
      {"no host", "", false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tray->available = c.host;
    Start(c.ini);
    closes.clear();
    form->Show();
    form->HideToTray();
    EXPECT_EQ(form->TrayUsable(), c.hides);
    EXPECT_EQ(closes, QStringList{c.hides ? "hide" : "exit"});
    EXPECT_EQ(form->Visible(), !c.hides);
    EXPECT_TRUE(form->CloseExits);
  }
}

TEST_F(FakeTool, StartTimerHidesASlashMStartOnlyWhereAHostIsThere) {
  for (bool host : {true, false}) {
    SCOPED_TRACE(host ? "host" : "no host");
    tray->available = host;
    Start();
    form->Show();
    Application->Tag = 1;
    timers->Advance(1);
    EXPECT_EQ(form->Visible(), !host);
    EXPECT_EQ(form->mnuOpen->Visible(), host);
    EXPECT_FALSE(form->timStart.Enabled());  // once
    EXPECT_EQ(Application->Tag, 0);
    EXPECT_TRUE(form->CloseExits);
  }
}

TEST_F(FakeTool, IdleRendersWhenFlaggedRefreshesLooksAndFollowsTheForeground) {
  Start();
  bool done = false;
  TRecordingPresenter &p = Presenter();
  const int places = form->places;
  const size_t shown = p.shown.size();

  form->NeedsRender = true;
  form->AppIdle(done);
  EXPECT_EQ(form->places, places + 1);
  EXPECT_EQ(p.shown.size(), shown + 1);
  EXPECT_TRUE(done);

  // Nothing changed: nothing runs.
  form->AppIdle(done);
  EXPECT_EQ(form->places, places + 1);
  EXPECT_EQ(p.shown.size(), shown + 1);

  // A control's look changed: the layers are composed and faded again, without a render. Setting
  // the alpha asks for the full render at once, in the next idle pass.
  form->ButtonVisualsChanged = true;
  form->AppIdle(done);
  EXPECT_EQ(form->places, places + 1);
  EXPECT_EQ(p.shown.size(), shown + 2);
  EXPECT_FALSE(form->ButtonVisualsChanged);
  EXPECT_FALSE(done);
  form->AppIdle(done);
  EXPECT_EQ(form->places, places + 2);
  EXPECT_TRUE(done);

  // Another window came to the front: the picture is dimmed by the same refresh.
  p.foreground = false;
  form->AppIdle(done);
  EXPECT_EQ(form->places, places + 2);
  EXPECT_TRUE(form->DrawnInactive);
  EXPECT_EQ(form->MasterAlpha, 217);  // Round(255 * 0.85)
  form->AppIdle(done);
  EXPECT_EQ(form->places, places + 3);
  const size_t behind = p.shown.size();
  form->AppIdle(done);  // still behind: nothing to do
  EXPECT_EQ(p.shown.size(), behind);
  p.foreground = true;
  form->AppIdle(done);
  EXPECT_EQ(p.shown.size(), behind + 1);
  EXPECT_FALSE(form->DrawnInactive);
  EXPECT_EQ(form->MasterAlpha, 255);

  // Without layers the idle handler draws nothing at all.
  form->Src->Layers.Clear();
  form->NeedsRender = true;
  form->AppIdle(done);
  EXPECT_EQ(p.shown.size(), behind + 1);
  EXPECT_TRUE(done);
}

}  // namespace
