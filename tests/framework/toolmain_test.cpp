// The shared main-window base against a minimal fake tool: closing and exiting, the notification
// area, the start timer, the idle redraw cycle and the fading by foreground.
#include <QFile>

#include "framework/faketool_fixture.h"
#include "platform/rtl/IniFiles.h"
#include "support/TestEnv.h"

namespace {

TEST_F(FakeTool, ExitSavesThenRaisesOnQuitOnceAndFreesTheWindow) {
  Start("X=7\n");
  form->Options->X = 321;
  QString xAtQuit;
  int quits = 0;
  form->OnQuitEvent = [&] {
    ++quits;
    xAtQuit = Ini("X");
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
  EXPECT_TRUE(QFile::exists(folder + "angles.ini"));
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

  form->NeedsRender = false;
  form->ShowFromTray();
  EXPECT_TRUE(form->Visible());
  EXPECT_FALSE(form->mnuOpen->Visible());
  EXPECT_TRUE(Icon().iconPath.endsWith("AppTray.ico"));
  EXPECT_EQ(form->resets, 1);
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
    QStringList closes;
    form->OnCloseQuery = [&](TForm *, bool &CanClose) {
      closes << (form->CloseExits ? "exit" : "hide");
      CanClose = !form->CloseExits;  // an exit is only recorded: the window stays for the test
    };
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
  TRecordingPresenter &p = *presenters.Last();

  form->NeedsRender = true;
  form->AppIdle(done);
  EXPECT_EQ(form->renders, 1);
  EXPECT_TRUE(done);

  // Nothing changed: nothing runs.
  const int fades = form->fades;
  form->AppIdle(done);
  EXPECT_EQ(form->renders, 1);
  EXPECT_EQ(form->fades, fades);

  // A control's look changed: the layers are composed and faded again, without a render. Setting
  // the alpha asks for the full render at once, in the next idle pass.
  form->ButtonVisualsChanged = true;
  form->AppIdle(done);
  EXPECT_EQ(form->renders, 1);
  EXPECT_EQ(form->repaints, 1);
  EXPECT_EQ(form->fades, fades + 1);
  EXPECT_FALSE(form->ButtonVisualsChanged);
  EXPECT_FALSE(done);
  form->AppIdle(done);
  EXPECT_EQ(form->renders, 2);
  EXPECT_TRUE(done);

  // Another window came to the front: the picture is dimmed by the same refresh.
  p.foreground = false;
  form->AppIdle(done);
  EXPECT_EQ(form->repaints, 2);
  EXPECT_TRUE(form->DrawnInactive);
  EXPECT_EQ(form->MasterAlpha, 217);  // Round(255 * 0.85)
  form->AppIdle(done);
  EXPECT_EQ(form->renders, 3);
  form->AppIdle(done);
  EXPECT_EQ(form->repaints, 2);  // still behind: nothing to do
  EXPECT_EQ(form->renders, 3);
  p.foreground = true;
  form->AppIdle(done);
  EXPECT_EQ(form->repaints, 3);
  EXPECT_FALSE(form->DrawnInactive);
  EXPECT_EQ(form->MasterAlpha, 255);
}

TEST_F(FakeTool, IdleAsksAgainAfterARenderThatLeftTheFlag) {
  Start("Transparency=50\n");
  bool done = true;
  form->keepDirty = true;
  form->NeedsRender = true;
  form->AppIdle(done);
  EXPECT_FALSE(done);  // the next idle pass comes at once

  // No layers: the idle handler draws nothing at all.
  form->empty = true;
  form->AppIdle(done);
  EXPECT_EQ(form->renders, 1);
  EXPECT_TRUE(done);
}

}  // namespace
