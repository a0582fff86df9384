#pragma once
// Angle and length arithmetic that the three tools' main windows share.
//
// Angles are 32-bit floats in degrees, clockwise on the screen (y grows downwards). Arithmetic
// between stored values runs in 80-bit extended precision (long double) and is rounded to 32 bits
// wherever a value is stored.

#include <QRect>
#include <cstdint>
#include <vector>

#include "platform/os/Monitors.h"

namespace ToolMath {

// Pi as an extended-precision constant.
constexpr long double Pi = 3.14159265358979323846264338327950288L;

// Stores an extended value into a 32-bit field.
inline float F32(long double v) { return static_cast<float>(v); }

// Round (half to even) for geometry: a value that is not finite gives 0, not a saturated end.
int64_t RoundHalfEven(long double v);

// A brought into [0, 360): while below 0 add 360, then while 360 or above subtract 360, each step
// stored as a 32-bit float. Values too large for the loops to end in reasonable time are first
// reduced exactly (fmod); a value that is not finite gives 0.
float NormalizeAngle(float A);

// V limited to [-1, 1] (before every arc cosine and arc sine). NaN stays NaN.
float ClampToOne(float V);

// Direction in radians of the offset (dx, dy) seen from the vertex, in (-pi/2, 3pi/2]: straight
// below gives pi/2, straight above (and the vertex itself) 3pi/2.
float AngleOfOffset(long double dx, long double dy);

// Radians to degrees: r * 180 / pi at extended precision.
inline long double Deg(long double r) { return r * 180.0L / Pi; }

// One fold of an angle: above 360 subtract 360, then below 0 add 360 (stored as a 32-bit float).
float FoldOnce(float a);

// The alpha factor of the picture for an options transparency (percent): in front
// Round((100 - T) * 2.55), behind another window Round((100 - T) * 2.55 * 0.85), at extended
// precision, halves to even, kept within 0..255.
int MasterAlphaFor(int Transparency, bool Foreground);

// The longest arm or leg allowed: the larger of round(sqrt(W^2 + H^2)) + 200 and the options'
// value (sums in 64 bits, so no desktop size overflows).
int32_t MaxLengthFor(int32_t DesktopWidth, int32_t DesktopHeight, int32_t OptionsMaxLength);

// Whether a tool whose bounds are (Left, Top, Right, Bottom), window pixels, has left every
// monitor (`Monitors`, also in window pixels): it touches none of them, each counted with its
// right and bottom edge as the window counts in the test "top > height, bottom < 0, left > width
// or right < 0". Without monitors the window itself (`Window`) is the one to be on. On a single
// monitor covered by the window this is exactly that window test; on several it also catches a
// tool in a corner of the window that no monitor shows.
bool OffEveryMonitor(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom,
                     const std::vector<QRect> &Monitors, const QRect &Window);

// How far a tool whose vertex is at `Vertex` (desktop pixels) moves on the desktop when the
// monitors change from `Before` to `After`: as far as the monitor it lies on moved (that monitor
// found again by its name), so that it keeps its place on it; not at all when it lies on none,
// or its monitor went or has no name.
QPoint MonitorShift(QPoint Vertex, const std::vector<TMonitor> &Before,
                    const std::vector<TMonitor> &After);

}  // namespace ToolMath
