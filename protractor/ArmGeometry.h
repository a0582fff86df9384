#pragma once
// The protractor's arm arithmetic, free of any window: turning or extending one arm so that the
// grabbed point follows the pointer, sticky angles, arc points and length clamping.

#include <cstdint>
#include <vector>

namespace Protractor {

struct TPointF {
  long double x = 0, y = 0;
};

// One arm: its direction (degrees) and its length (pixels), as stored.
struct TArmState {
  float Angle = 0;
  float Length = 0;
};

// Moves an arm so that it follows the pointer from `Last` to `Now`, seen from the vertex `V`.
// LengthOnly keeps the angle, KeepLength keeps the length. Returns the new angle and length.
TArmState DragArmGeometry(TArmState arm, TPointF V, TPointF Last, TPointF Now, bool LengthOnly,
                          bool KeepLength);

// A shown angle: the stored one, or snapped to the nearest multiple of 15 degrees when its
// normalised value lies strictly within 3 degrees of it (0 .. 360).
float StickyAngle(float stored);

// A stored arm length as the redraw uses it: below 1 gives 0, above MaxLength gives MaxLength,
// then rounded to whole pixels, halves to even. A length that is not a number gives 0.
float ClampArmLength(float length, int32_t MaxLength);

// The arc from arm A's direction clockwise to arm B's, radius R about (R + 1, R + 1): the points
// in whole pixels (not yet in fixed point).
struct TArcPoint {
  int32_t x, y;
};
std::vector<TArcPoint> ArcPoints(float ShownAngleA, float ShownAngleB, int32_t R);

}  // namespace Protractor
