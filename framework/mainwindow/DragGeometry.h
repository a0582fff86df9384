#pragma once
// The one-axis drag that the three tools share, free of any window: an arm, leg or slide turns
// about the vertex and changes its length so that the grabbed point follows the pointer; and the
// clamp of a stored length as every redraw applies it.

#include <cstdint>

namespace ToolDrag {

struct TPointF {
  long double x = 0, y = 0;
};

// One axis: its direction (degrees) and its length (pixels), as stored.
struct TAxisState {
  float Angle = 0;
  float Length = 0;
};

// Moves an axis so that it follows the pointer from `Last` to `Now`, seen from the vertex `V`.
// LengthOnly keeps the angle, KeepLength keeps the length. Returns the new angle and length.
TAxisState DragAxisGeometry(TAxisState axis, TPointF V, TPointF Last, TPointF Now, bool LengthOnly,
                            bool KeepLength);

// A stored length as the redraw uses it: below 1 gives 0, above MaxLength gives MaxLength, then
// rounded to whole pixels, halves to even. A length that is not a number gives 0.
float ClampLength(float length, int32_t MaxLength);

}  // namespace ToolDrag
