#include <gtest/gtest.h>

#include "platform/os/Monitors.h"

TEST(Monitors, DesktopIsTheBoundingBoxAndMonitorZeroIsThePrimary) {
  TFakeMonitorsGuard fake;
  // The platform lists two secondary monitors before the primary one (left of and above it, and
  // right of it).
  fake->SetMonitors({TFakeMonitors::Make(-1280, -200, 1280, 1024),
                     TFakeMonitors::Make(1920, 0, 800, 600),
                     TFakeMonitors::Make(0, 0, 1920, 1080, true)});
  EXPECT_EQ(MonitorCount(), 3);
  EXPECT_EQ(DesktopRect(), QRect(-1280, -200, 4000, 1280));
  EXPECT_EQ(PrimaryMonitor().BoundsRect, QRect(0, 0, 1920, 1080));
  // Monitor 0 is the primary; the others keep the platform's order, numbered by their place.
  const std::vector<QRect> expected = {QRect(0, 0, 1920, 1080), QRect(-1280, -200, 1280, 1024),
                                       QRect(1920, 0, 800, 600)};
  const std::vector<TMonitor> list = MonitorList();
  ASSERT_EQ(list.size(), expected.size());
  for (int i = 0; i < int(expected.size()); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list[size_t(i)].BoundsRect, expected[size_t(i)]);
    EXPECT_EQ(list[size_t(i)].MonitorNum, i);
    EXPECT_EQ(Monitor(i).BoundsRect, expected[size_t(i)]);
    EXPECT_EQ(Monitor(i).Primary, i == 0);
  }
}

TEST(Monitors, MissingMonitorsGiveEmptyRectangles) {
  TFakeMonitorsGuard fake;
  EXPECT_TRUE(Monitor(5).BoundsRect.isEmpty());
  EXPECT_TRUE(Monitor(-1).BoundsRect.isEmpty());
  fake->SetMonitors({});
  EXPECT_EQ(MonitorCount(), 0);
  EXPECT_EQ(DesktopRect(), QRect(0, 0, 0, 0));
  EXPECT_TRUE(PrimaryMonitor().BoundsRect.isEmpty());
  // No monitor marked primary: the first one serves.
  fake->SetMonitors({TFakeMonitors::Make(10, 20, 100, 100), TFakeMonitors::Make(110, 20, 50, 50)});
  EXPECT_EQ(PrimaryMonitor().BoundsRect, QRect(10, 20, 100, 100));
}

TEST(Monitors, SubscribersHearChangesAndMayUnsubscribeWhileNotified) {
  TFakeMonitorsGuard fake;
  int a = 0, b = 0;
  int idB = 0;
  const int idA = fake->Subscribe([&] {
    ++a;
    fake->Unsubscribe(idB);  // b must not run after this within the same notification
  });
  idB = fake->Subscribe([&] { ++b; });
  fake->SetMonitors({TFakeMonitors::Make(0, 0, 800, 600, true)});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  fake->Unsubscribe(idA);
  fake->SetMonitors({TFakeMonitors::Make(0, 0, 1024, 768, true)});
  EXPECT_EQ(a, 1);
}

TEST(Monitors, QtServiceReportsTheApplicationsScreens) {
  // The offscreen platform has one 800x800 screen at the origin.
  ASSERT_GE(MonitorCount(), 1);
  EXPECT_EQ(Monitor(0).BoundsRect, QRect(0, 0, 800, 800));
  EXPECT_TRUE(Monitor(0).Primary);
  EXPECT_EQ(DesktopRect(), QRect(0, 0, 800, 800));
}
