// The protractor's own angle arithmetic: sticky angles and the arc between the arms.
#include <gtest/gtest.h>

#include <cmath>

#include "protractor/ArmGeometry.h"

using namespace Protractor;

TEST(Sticky, SnapsWithinThreeDegreesOfMultiplesOf15) {
  struct {
    float in, out;
  } cases[] = {{43.5f, 45}, {42.0f, 42}, {359, 360}, {-1, 360}, {2.9f, 0},
               {3.0f, 3},   {181, 180},  {100, 100}, {375, 15}};
  for (auto c : cases) EXPECT_FLOAT_EQ(StickyAngle(c.in), c.out) << c.in;
}

TEST(Arc, PointCountsAndEnds) {
  auto same = ArcPoints(30, 30, 12);
  ASSERT_EQ(same.size(), 3u);  // n = 2
  EXPECT_EQ(same[0].x, same[2].x);
  EXPECT_EQ(same[0].y, same[2].y);

  auto quarter = ArcPoints(0, 90, 12);
  ASSERT_EQ(quarter.size(), 15u);  // n = Round(12) + 2 = 14
  EXPECT_EQ(quarter.front().x, 25);
  EXPECT_EQ(quarter.front().y, 13);
  EXPECT_EQ(quarter.back().x, 13);
  EXPECT_EQ(quarter.back().y, 25);
  for (auto p : quarter) {  // every point on the circle of radius 12 about (13, 13)
    const double r = std::hypot(p.x - 13, p.y - 13);
    EXPECT_NEAR(r, 12, 0.75);
  }
  EXPECT_EQ(ArcPoints(0, 90, -5).size(), 3u);  // a negative radius draws a dot, not a crash
}

