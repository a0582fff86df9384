// The angle and length arithmetic the tools share: folds, directions, the alpha and length limits,
// the clamp of a stored length and the one-axis drag.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/mainwindow/DragGeometry.h"
#include "framework/mainwindow/ToolMainMath.h"

using namespace ToolDrag;
using ToolMath::AngleOfOffset;
using ToolMath::ClampToOne;
using ToolMath::NormalizeAngle;

TEST(AngleFolds, NormalizeAngleTable) {
  struct {
    float in, out;
  } cases[] = {{0, 0},       {360, 0},       {-30, 330},  {-720, 0},     {359.9f, 359.9f},
               {720.5f, 0.5f}, {-0.5f, 359.5f}, {1e7f, 280}, {-1e7f, 80}};
  for (auto c : cases) EXPECT_FLOAT_EQ(NormalizeAngle(c.in), c.out) << c.in;
}

TEST(AngleFolds, HugeAndNonFiniteAnglesEndAndLandInRange) {
  // Values where repeated subtraction of 360 no longer changes a 32-bit float.
  for (float a : {1e10f, -1e10f, 3.4e38f, -3.4e38f, 8.6e9f}) {
    const float r = NormalizeAngle(a);
    EXPECT_GE(r, 0) << a;
    EXPECT_LT(r, 360) << a;
    EXPECT_EQ(r, std::fmod(std::fmod(static_cast<long double>(a), 360.0L) + 360.0L, 360.0L)) << a;
  }
  EXPECT_EQ(NormalizeAngle(std::numeric_limits<float>::infinity()), 0);
  EXPECT_EQ(NormalizeAngle(-std::numeric_limits<float>::infinity()), 0);
  EXPECT_EQ(NormalizeAngle(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(AngleFolds, ClampToOne) {
  EXPECT_EQ(ClampToOne(1.0000001f), 1);
  EXPECT_EQ(ClampToOne(-3), -1);
  EXPECT_EQ(ClampToOne(0.25f), 0.25f);
}

TEST(AngleFolds, DirectionsFromTheVertex) {
  const float halfPi = 1.5707964f, threeHalfPi = float(3 * ToolMath::Pi / 2);
  EXPECT_FLOAT_EQ(AngleOfOffset(0, 5), halfPi);        // straight below
  EXPECT_FLOAT_EQ(AngleOfOffset(0, -5), threeHalfPi);  // straight above
  EXPECT_FLOAT_EQ(AngleOfOffset(0, 0), threeHalfPi);   // the vertex itself
  EXPECT_FLOAT_EQ(AngleOfOffset(10, 0), 0);
  EXPECT_FLOAT_EQ(AngleOfOffset(10, 10), float(ToolMath::Pi / 4));
  // Left of the vertex: always between pi/2 and 3pi/2.
  for (float dy : {-100.0f, -1.0f, 0.0f, 1.0f, 100.0f}) {
    const float r = AngleOfOffset(-3, dy);
    EXPECT_GT(r, halfPi);
    EXPECT_LT(r, threeHalfPi);
  }
}

TEST(AlphaAndLimits, MasterAlphaFollowsTheExtendedPrecisionRule) {
  struct {
    int t, front, behind;
  } cases[] = {{0, 255, 217}, {50, 128, 108}, {90, 26, 22}, {100, 0, 0}, {10, 230, 195}};
  for (auto c : cases) {
    EXPECT_EQ(ToolMath::MasterAlphaFor(c.t, true), c.front) << c.t;
    EXPECT_EQ(ToolMath::MasterAlphaFor(c.t, false), c.behind) << c.t;
  }
  EXPECT_EQ(ToolMath::MasterAlphaFor(-50, true), 255);  // a broken options value stays in range
}

TEST(AlphaAndLimits, MaxLength) {
  EXPECT_EQ(ToolMath::MaxLengthFor(1920, 1080, 0), 2403);
  EXPECT_EQ(ToolMath::MaxLengthFor(1920, 1080, 5000), 5000);
  EXPECT_EQ(ToolMath::MaxLengthFor(50000, 50000, 0), 70911);  // no 32-bit overflow of W^2 + H^2
}

TEST(ArmLength, ClampAndRoundHalfEven) {
  struct {
    float in, out;
  } cases[] = {{0.6f, 0}, {1.0f, 1}, {200.5f, 200}, {201.5f, 202}, {5000, 2403}, {-7, 0}};
  for (auto c : cases) EXPECT_EQ(ClampLength(c.in, 2403), c.out) << c.in;
  EXPECT_EQ(ClampLength(std::numeric_limits<float>::quiet_NaN(), 2403), 0);
}

namespace {
TAxisState Drag(TAxisState arm, TPointF last, TPointF now, bool lengthOnly = false,
               bool keepLength = false) {
  return DragAxisGeometry(arm, {0, 0}, last, now, lengthOnly, keepLength);
}
}  // namespace

TEST(DragArm, GrabbedPointFollowsThePointer) {
  // Grabbed halfway along an arm of 100 at 0 degrees, turned a quarter about the vertex.
  auto r = Drag({0, 100}, {50, 0}, {0, 50});
  EXPECT_NEAR(r.Angle, 90, 1e-3);
  EXPECT_NEAR(r.Length, 100, 1e-3);
  // Pulled outwards along the arm: the tip goes as far.
  r = Drag({0, 100}, {50, 0}, {60, 0});
  EXPECT_NEAR(r.Angle, 0, 1e-4);
  EXPECT_NEAR(r.Length, 110, 1e-3);
  // Grabbed at the tip itself.
  r = Drag({0, 100}, {100, 0}, {0, 120});
  EXPECT_NEAR(r.Angle, 90, 1e-3);
  EXPECT_NEAR(r.Length, 120, 1e-3);
}

TEST(DragArm, KeepLengthAndLengthOnly) {
  auto r = Drag({0, 100}, {50, 0}, {0, 80}, false, true);
  EXPECT_EQ(r.Length, 100);  // exactly the old value
  EXPECT_NEAR(r.Angle, 90, 1e-3);

  // Length only, within 10 degrees of the arm: the angle stays, the length follows.
  r = Drag({0, 100}, {50, 0}, {60, 5}, true, false);
  EXPECT_EQ(r.Angle, 0);
  EXPECT_NEAR(r.Length, 50 + std::hypot(60.0, 5.0), 0.05);
  // Further off the arm's direction: the arm collapses.
  r = Drag({0, 100}, {50, 0}, {0, 60}, true, false);
  EXPECT_EQ(r.Angle, 0);
  EXPECT_EQ(r.Length, 0);
}

TEST(DragArm, ZeroLengthArm) {
  // Less than 0.1 px further from the vertex: stays 0; the angle turns with the pointer.
  auto r = Drag({0, 0}, {10, 0}, {10.05L, 0});
  EXPECT_EQ(r.Length, 0);
  r = Drag({0, 0}, {10, 0}, {0, 20});
  EXPECT_EQ(r.Length, 1);
  EXPECT_NEAR(r.Angle, 90, 1e-3);
  // Length only: 1 when the pointer lies within 90 degrees of the arm's direction, else 0.
  r = Drag({0, 0}, {10, 0}, {20, 1}, true);
  EXPECT_EQ(r.Length, 1);
  EXPECT_EQ(r.Angle, 0);
  r = Drag({0, 0}, {10, 0}, {-20, 0}, true);
  EXPECT_EQ(r.Length, 0);
  // Keep length: stays 0 whatever the pointer does.
  r = Drag({0, 0}, {10, 0}, {0, 50}, false, true);
  EXPECT_EQ(r.Length, 0);
}

TEST(DragArm, PointerOntoTheVertexAndDegenerateInputsStayFinite) {
  auto r = Drag({30, 100}, {40, 20}, {0, 0});  // Q = 0 uses e = 0
  EXPECT_TRUE(std::isfinite(r.Angle));
  EXPECT_TRUE(std::isfinite(r.Length));
  EXPECT_GE(r.Length, 0);
  // The pointer exactly on the arm's line on the far side of the vertex.
  r = Drag({0, 100}, {50, 0}, {-30, 0});
  EXPECT_TRUE(std::isfinite(r.Length));
}

TEST(Placement, AToolHasLeftWhenNoMonitorShowsAnyOfIt) {
  // A window of 2880 x 1200 over two monitors: 1280 x 1024 at its corner, the primary of
  // 1600 x 1200 right of it. Below the left one lies a strip that no monitor shows.
  const std::vector<QRect> two = {QRect(1280, 0, 1600, 1200), QRect(0, 0, 1280, 1024)};
  const QRect window(0, 0, 2880, 1200);
  struct Case {
    const char *name;
    int32_t l, t, r, b;
    std::vector<QRect> monitors;
    bool off;
  } cases[] = {
      {"on the primary", 1400, 100, 1700, 300, two, false},
      {"across the seam", 1100, 100, 1500, 300, two, false},
      {"in the strip below the left monitor", 100, 1030, 400, 1190, two, true},
      {"its top on the left monitor's bottom edge", 100, 1024, 400, 1190, two, false},
      {"reaching the primary from the strip", 1000, 1030, 1280, 1190, two, false},
      {"left of the window", -500, 100, -1, 300, two, true},
      {"right of the window", 2881, 100, 3000, 300, two, true},
      {"on the window's right edge", 2880, 100, 3000, 300, two, false},
      {"below the window", 1400, 1201, 1700, 1300, two, true},
      // Without monitors the window is the one to be on.
      {"no monitors, inside the window", 100, 100, 200, 200, {}, false},
      {"no monitors, outside the window", -300, 100, -200, 200, {}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToolMath::OffEveryMonitor(c.l, c.t, c.r, c.b, c.monitors, window), c.off);
  }
}
