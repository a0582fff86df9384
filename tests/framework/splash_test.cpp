// The splash window: above everything, closed after 2.5 s of timer time or by a click on the
// picture; its link opens the maker's page and leaves it up. Time moves by a manual timer service.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "framework/model/WebLink.h"
#include "framework/dialogs/Splash.h"
#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Timers.h"
#include "platform/os/Monitors.h"
#include "platform/os/Registry.h"
#include "platform/os/Shell.h"
#include "platform/rtl/SysUtils.h"
#include "framework/dialog_fixture.h"

namespace {

class Splash : public ::testing::Test {
 protected:
  void TearDown() override {
    // A test that stops at a failed assertion may leave its splash open; it is closed here so the
    // next test starts without one.
    if (frmSplash) frmSplash->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A closed splash is freed by a deferred delete, which waits for the event loop. No loop runs
  // here, so the pending deletions are delivered by hand before a pointer is checked.
  static void Gone() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  TManualTimersGuard timers;
};

TEST_F(Splash, ClosesAfterTwoAndAHalfSeconds) {
  TfrmSplash *shown = TfrmSplash::ShowSplash(TProgramKind::Protractor);
  ASSERT_TRUE(shown);
  // A QPointer turns null when its object is deleted, so the test can see the splash being freed
  // without touching a dangling pointer.
  QPointer<TfrmSplash> splash = shown;
  EXPECT_TRUE(splash->isVisible());
  EXPECT_TRUE(SplashVisible());
  EXPECT_EQ(splash->size(), QSize(498, 304));
  EXPECT_EQ(splash->windowTitle(), QStringLiteral("Kelmora"));
  EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
  // The picture leaves a 2 px border on each side: 498 - 4 = 494 and 304 - 4 = 300.
  EXPECT_EQ(splash->Image1->geometry(), QRect(2, 2, 494, 300));
  EXPECT_EQ(splash->lblVersion->text(), QStringLiteral("Version 4.0"));
  EXPECT_EQ(splash->lblLink->pos(), QPoint(52, 278));
  EXPECT_EQ(splash->lblVersion->pos(), QPoint(178, 278));
  Snapshot(splash, "splash");

  // One millisecond short of 2500. Gone runs here too, so a splash closed too early would already
  // be null.
  timers->Advance(2499);
  Gone();
  ASSERT_TRUE(splash);
  EXPECT_TRUE(splash->isVisible());
  timers->Advance(1);
  Gone();
  EXPECT_TRUE(splash.isNull());  // closed and freed
  EXPECT_FALSE(SplashVisible());
  EXPECT_EQ(timers->ScheduledCount(), 0);
}

TEST_F(Splash, AClickOnThePictureClosesItAtOnce) {
  QPointer<TfrmSplash> splash = TfrmSplash::ShowSplash(TProgramKind::Compass);
  EXPECT_EQ(splash->windowTitle(), QStringLiteral("Tuvenna"));
  EXPECT_EQ(splash->lblLink->pos(), QPoint(54, 278));
  EXPECT_EQ(splash->lblVersion->pos(), QPoint(164, 278));
  timers->Advance(1000);
  QTest::mouseClick(splash->Image1, Qt::LeftButton, {}, QPoint(300, 100));
  Gone();
  EXPECT_TRUE(splash.isNull());
  // The click came after 1000 ms, with 1500 still to run, so closing must also cancel the timer.
  EXPECT_EQ(timers->ScheduledCount(), 0);
}

TEST_F(Splash, TheLinkOpensTheMakersPageAndLeavesTheSplashUp) {
  // The stored "4.0" is split at the decimal separator into ver=4 and minorver=0, so the separator
  // is fixed whatever the machine's locale.
  TDecimalSeparatorGuard point(QLatin1Char('.'));
  TRegistry reg(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(ProductRegistryKey(TProgramKind::Calipers), true));
  reg.WriteString(QStringLiteral("Version"), QStringLiteral("4.0"));
  reg.WriteString(QStringLiteral("appid"), QStringLiteral("R4"));
  TShellRecorderGuard shell;
  QPointer<TfrmSplash> splash = TfrmSplash::ShowSplash(TProgramKind::Calipers);
  EXPECT_EQ(splash->lblVersion->pos(), QPoint(161, 278));
  QTest::mouseClick(splash->lblLink, Qt::LeftButton);
  Gone();
  ASSERT_EQ(shell->calls.size(), 1u);
  EXPECT_EQ(shell->calls[0].target,
            QStringLiteral("https://links.olvaren.example/link.asp?app=R4&ver=4&minorver=0"));
  ASSERT_TRUE(splash);
  EXPECT_TRUE(splash->isVisible());
  // The click on the link does not stop the countdown: the splash still closes after its 2500 ms.
  timers->Advance(2500);
  Gone();
  EXPECT_TRUE(splash.isNull());
}

TEST_F(Splash, OnceTheMainWindowIsThereItStandsAboveIt) {
  // The platform's primary monitor is not the first it lists: the splash is centred on it.
  TFakeMonitorsGuard monitors;
  monitors->SetMonitors({TFakeMonitors::Make(0, 0, 1280, 1024),
                         TFakeMonitors::Make(1280, 0, 1600, 1200, true)});
  QPointer<TfrmSplash> splash = TfrmSplash::ShowSplash(TProgramKind::Compass);
  ASSERT_TRUE(splash);
  EXPECT_EQ(splash->pos(), QPoint(1280 + (1600 - 498) / 2, (1200 - 304) / 2));
  // The main window comes after it; once it is shown the splash is raised above it again.
  TForm main;
  main.SetBounds(0, 0, 2880, 1200);
  main.Widget()->winId();
  Application->SetMainForm(&main);
  RaiseSplash();
  EXPECT_EQ(splash->windowHandle()->transientParent(), main.Widget()->windowHandle());
  Application->SetMainForm(nullptr);
}

}  // namespace
