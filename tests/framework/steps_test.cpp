// The step arithmetic the tools share: flip targets, the rotation fold and the 45-degree
// constrained move of the base.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/mainwindow/ToolSteps.h"

namespace {

TEST(StepMath, FlipTargets) {
  struct Case {
    float from;
    bool up;
    float to;
  } cases[] = {
      {0, true, 45},     {44.9f, true, 45}, {45, true, 90},     {359, true, 0},
      {350, true, 0},    {45, false, 0},    {45.1f, false, 45}, {0, false, 315},
      {-10, false, 315}, {-10, true, 0},
      {800, true, 80},  // one fold leaves 440, which no multiple matches; the second fold gives 80
  };
  for (const Case &c : cases)
    EXPECT_EQ(ToolSteps::FlipTarget(c.from, c.up), c.to) << c.from << (c.up ? " up" : " down");
}

TEST(StepMath, RotateFoldsOnceEachWay) {
  EXPECT_EQ(ToolSteps::FoldStepAngle(268 + 5), -87);
  EXPECT_EQ(ToolSteps::FoldStepAngle(-88 - 5), 267);
  EXPECT_EQ(ToolSteps::FoldStepAngle(270), 270);
  EXPECT_EQ(ToolSteps::FoldStepAngle(-90), 270);
  EXPECT_EQ(ToolSteps::FoldStepAngle(700), 340);  // beyond (-450, 630] one fold is not enough
}

TEST(ConstrainedMove, SectorsAndTheUnmatchedGap) {
  // o in (-45, 0] from the reference angle; huge or broken angles do not hang.
  EXPECT_EQ(ToolSteps::GridOffset(30), -15);
  EXPECT_EQ(ToolSteps::GridOffset(0), 0);
  EXPECT_EQ(ToolSteps::GridOffset(-400), -40);  // at or below 0 it stays
  EXPECT_EQ(ToolSteps::GridOffset(1e30f) <= 0, true);
  EXPECT_EQ(ToolSteps::GridOffset(NAN), 0);
  // With o = -30 a direction just below 360 matches no sector and keeps its own direction.
  const QPoint p = ToolSteps::ConstrainedMove(100, -5, 0, 0, 0, 0, -30);
  EXPECT_EQ(p, QPoint(100, -5));
  // ... while one inside a sector snaps (here to 315 - 30 = 285 degrees).
  const QPoint q = ToolSteps::ConstrainedMove(30, -100, 0, 0, 0, 0, -30);
  EXPECT_NEAR(std::atan2(q.y(), q.x()) * 180 / M_PI, -75, 1);
  // The offset is rounded before it is added: a distance of exactly 2116.5 px (the 32-bit float
  // of the square root of 2116^2 + 46^2) moves the tool by 2116 from an odd origin as well.
  EXPECT_EQ(ToolSteps::ConstrainedMove(2116, 46, 0, 0, 401, 300, 0), QPoint(401 + 2116, 300));
  EXPECT_EQ(ToolSteps::ConstrainedMove(2116, 46, 0, 0, 400, 301, 0), QPoint(400 + 2116, 301));
}

}  // namespace
