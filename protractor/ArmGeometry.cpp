/*
 * Computes angles and points for the two arms, each function working from its arguments alone with
 * no shared state.
 */
#include "protractor/ArmGeometry.h"

#include <algorithm>
#include <cmath>

#include "framework/mainwindow/ToolMainMath.h"

using namespace ToolMath;

namespace Protractor {

float StickyAngle(float stored) {
  const float v = NormalizeAngle(stored);
  // Step 24 serves the top of the circle: 358 passes 357 < v < 363 and gives 360, not 0.
  for (int k = 0; k <= 24; ++k) {
    if (k * 15 - 3 < v && v < k * 15 + 3) return static_cast<float>(k * 15);
  }
  return stored;
}

std::vector<TArcPoint> ArcPoints(float ShownAngleA, float ShownAngleB, int32_t R) {
  std::vector<TArcPoint> pts;
  R = std::clamp<int32_t>(R, 0, 65535);
  const float D = NormalizeAngle(NormalizeAngle(ShownAngleB) - NormalizeAngle(ShownAngleA));
  // A quarter turn at R = 100 gives n = 102, hence 103 points; the added 2 keeps n above zero for
  // the division below.
  const int64_t n = RoundHalfEven(static_cast<long double>(D) / 90.0L * R) + 2;
  const long double a0 = static_cast<long double>(ShownAngleA) / 180.0L * Pi;
  pts.reserve(size_t(n + 1));
  for (int64_t k = 0; k <= n; ++k) {
    const long double theta = static_cast<long double>(k) * 2.0L * Pi / n * D / 360.0L + a0;
    pts.push_back({static_cast<int32_t>(RoundHalfEven(std::cos(theta) * R) + R + 1),
                   static_cast<int32_t>(RoundHalfEven(std::sin(theta) * R) + R + 1)});
  }
  return pts;
}

}  // namespace Protractor
