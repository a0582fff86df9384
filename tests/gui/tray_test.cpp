// The notification-area icon against the fake tray, and the Qt tray on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include "platform/gui/Menus.h"
#include "platform/gui/TrayIcon.h"
#include "support/TestEnv.h"

namespace {

// EXPECT is used because gtest's ASSERT macros need a function returning void. The path comes back
// even if saving failed, so the caller's own load check then fails as well.
QString writeIco(const QString &path) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(qRgba(0, 128, 255, 255));
  EXPECT_TRUE(image.save(path, "ICO"));
  return path;
}

// Member order matters here. The guards are built first, so the fake tray, manual timers and menu
// recorder are in place when the icon is created. The backend pointer is declared after the icon
// because Last() is meant to find the backend that belongs to it. Destruction runs in reverse, so
// the icon goes before the menu it points to and before the guards.
struct Tray {
  TFakeTrayGuard tray;
  TManualTimersGuard timers;
  TMenuRecorderGuard menus;
  TPopupMenu menu;
  TTrayIcon icon;
  TFakeTrayBackend *backend;
  int doubleClicks = 0;
  Tray() : backend(tray->Last()) {
    icon.PopupMenu = &menu;
    icon.OnDblClick = [this](TTrayIcon *) { ++doubleClicks; };
  }
  // Moves the manual clock one millisecond past Qt's double-click interval, so a pending left
  // click is settled without real waiting. With an interval of 400 ms it advances 401.
  int afterDoubleClickTime() {
    return timers->Advance(uint32_t(QApplication::doubleClickInterval()) + 1);
  }
};

}  // namespace

TEST(TrayIcon, RightClickOpensTheMenuAtThePointer) {
  Tray t;
  ASSERT_NE(t.backend, nullptr);
  EXPECT_TRUE(t.backend->visible);
  // No clock advance follows, since a right click has no double click to wait for and must open
  // the menu at once.
  t.backend->Click(TTrayClick::Right, QPoint(1500, 10));
  ASSERT_EQ(t.menus->shown.size(), 1u);
  EXPECT_EQ(t.menus->shown[0].at, QPoint(1500, 10));
}

TEST(TrayIcon, LeftClickOpensTheMenuOnlyWhenNoDoubleClickFollows) {
  Tray t;
  t.backend->Click(TTrayClick::Left, QPoint(5, 6));
  EXPECT_TRUE(t.menus->shown.empty());
  t.afterDoubleClickTime();
  ASSERT_EQ(t.menus->shown.size(), 1u);
  EXPECT_EQ(t.menus->shown[0].at, QPoint(5, 6));

  // The double click must cancel the menu that the first click left pending, so the count stays at
  // the 1 reached above.
  t.backend->Click(TTrayClick::Left);
  t.backend->Click(TTrayClick::Double);
  t.afterDoubleClickTime();
  EXPECT_EQ(t.menus->shown.size(), 1u);
  EXPECT_EQ(t.doubleClicks, 1);

  t.icon.LeftPopup = false;
  t.backend->Click(TTrayClick::Left);
  t.afterDoubleClickTime();
  EXPECT_EQ(t.menus->shown.size(), 1u);
}

TEST(TrayIcon, DisabledIconOrNoMenuIgnoresTheMouse) {
  Tray t;
  t.icon.SetEnabled(false);
  for (TTrayClick c : {TTrayClick::Left, TTrayClick::Right, TTrayClick::Double}) t.backend->Click(c);
  t.afterDoubleClickTime();
  EXPECT_TRUE(t.menus->shown.empty());
  EXPECT_EQ(t.doubleClicks, 0);
  EXPECT_TRUE(t.backend->visible);  // still shown

  t.icon.SetEnabled(true);
  t.icon.PopupMenu = nullptr;
  t.backend->Click(TTrayClick::Right);
  t.backend->Click(TTrayClick::Left);
  t.afterDoubleClickTime();
  EXPECT_TRUE(t.menus->shown.empty());
  // OnDblClick does not depend on a menu being assigned. The total is 1 because the double click
  // sent while the icon was disabled was dropped, not queued.
  t.backend->Click(TTrayClick::Double);
  EXPECT_EQ(t.doubleClicks, 1);
}

TEST(TrayIcon, HintReachesTheTrayOnlyWhenItChanges) {
  Tray t;
  // Three calls give two changes, as the repeated text is not forwarded. The count of 2 also shows
  // that creating the icon set no tooltip.
  t.icon.SetHint("Kelmora");
  t.icon.SetHint("Kelmora");
  t.icon.SetHint("Protractor 45 Degrees");
  EXPECT_EQ(t.backend->toolTip, "Protractor 45 Degrees");
  EXPECT_EQ(t.backend->toolTipChanges, 2);
  t.icon.SetIconVisible(false);
  EXPECT_FALSE(t.backend->visible);
}

TEST(TrayIcon, IconFilesLoadOrLeaveTheIconAlone) {
  Tray t;
  const QString dir = TestEnv::newFolder("tray");
  const QString good = writeIco(dir + "/AppTray.ico");
  EXPECT_TRUE(t.icon.LoadIconFromFile(good));
  EXPECT_TRUE(t.backend->hasIcon);
  EXPECT_EQ(t.backend->iconPath, good);

  // The explicit length keeps the embedded zero bytes, where a plain C string would end. It counts
  // 13 characters plus the terminating zero.
  ASSERT_TRUE(TestEnv::writeFile(dir + "/broken.ico", QByteArray("\0\0\1\0\1\0garbage", 14)));
  ASSERT_TRUE(TestEnv::writeFile(dir + "/huge.ico", QByteArray(5 * 1024 * 1024, '\0')));
  // The last entry is the folder itself. A good icon was loaded first so that each failure has a
  // path it could wrongly overwrite.
  for (const QString &bad : {dir + "/missing.ico", dir + "/broken.ico", dir + "/huge.ico", dir}) {
    EXPECT_FALSE(t.icon.LoadIconFromFile(bad)) << bad.toStdString();
    EXPECT_EQ(t.backend->iconPath, good);
  }
}

TEST(TrayIcon, BalloonCarriesTitleTextIconAndTimeout) {
  Tray t;
  // Timeouts go in as seconds and arrive as milliseconds, held within limits: 30 becomes 30000,
  // 100000 becomes 60000 and -5 becomes 1000.
  t.icon.ShowBalloonHint("Kelmora is still running", "To show the Kelmora click this icon",
                         TBalloonHintIcon::Info, 30);
  t.icon.ShowBalloonHint("t", "x", TBalloonHintIcon::Warning, 100000);
  t.icon.ShowBalloonHint("t", "x", TBalloonHintIcon::None, -5);
  ASSERT_EQ(t.backend->balloons.size(), 3u);
  EXPECT_EQ(t.backend->balloons[0].title, "Kelmora is still running");
  EXPECT_EQ(t.backend->balloons[0].text, "To show the Kelmora click this icon");
  EXPECT_EQ(t.backend->balloons[0].icon, TBalloonHintIcon::Info);
  EXPECT_EQ(t.backend->balloons[0].timeoutMs, 30000);
  EXPECT_EQ(t.backend->balloons[1].timeoutMs, 60000);
  EXPECT_EQ(t.backend->balloons[2].timeoutMs, 1000);
}

TEST(TrayIcon, MinimisingTheMainWindowHidesItIntoTheTray) {
  TFakeTrayGuard tray;
  TTrayIcon icon;
  QWidget window;
  icon.SetMainWidget(&window);
  int minimized = 0;
  icon.OnMinimizeToTray = [&](TTrayIcon *) { ++minimized; };
  window.show();
  window.showMinimized();
  QElapsedTimer bound;
  // Window state changes arrive through the real event loop, so the test polls, and the time limit
  // turns a missing event into a failure instead of a hang.
  bound.start();
  while (minimized == 0 && bound.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(minimized, 1);
  EXPECT_FALSE(window.isVisible());

  icon.ShowMainForm();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isMinimized());
  icon.HideMainForm();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(minimized, 1);  // hiding by hand is not minimising

  icon.MinimizeToTray = false;
  window.show();
  window.showMinimized();
  // There is no event to wait for when nothing should happen, so a few rounds of the loop give an
  // unwanted minimise the chance to show up.
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(minimized, 1);
}

TEST(TrayIcon, AvailabilityComesFromTheTrayService) {
  {
    // The inner scope ends the fake before the next check, which then asks the Qt service.
    TFakeTrayGuard tray(false);
    EXPECT_FALSE(TTrayIcon::SystemTrayAvailable());
  }
  // The offscreen platform has no notification area; the Qt icon still works without one.
  EXPECT_FALSE(TTrayIcon::SystemTrayAvailable());
  TTrayIcon icon;
  const QString ico = writeIco(TestEnv::newFolder("qt-tray") + "/AppTrayGray.ico");
  EXPECT_TRUE(icon.LoadIconFromFile(ico));
  icon.SetHint("Kelmora");
  icon.ShowBalloonHint("title", "text", TBalloonHintIcon::Info, 30);
  icon.SetIconVisible(false);
}
