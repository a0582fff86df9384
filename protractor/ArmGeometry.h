#pragma once
// The protractor's own arm arithmetic, free of any window: sticky angles in 15-degree steps and
// the points of the arc between the arms. (The drag of one arm is the shared one-axis drag,
// framework/mainwindow/DragGeometry.)

#include <cstdint>
#include <vector>

namespace Protractor {

// A shown angle: the stored one, or snapped to the nearest multiple of 15 degrees when its
// normalised value lies strictly within 3 degrees of it (0 .. 360).
float StickyAngle(float stored);

// The arc from arm A's direction clockwise to arm B's, radius R about (R + 1, R + 1): the points
// in whole pixels (not yet in fixed point).
struct TArcPoint {
  int32_t x, y;
};
std::vector<TArcPoint> ArcPoints(float ShownAngleA, float ShownAngleB, int32_t R);

}  // namespace Protractor
