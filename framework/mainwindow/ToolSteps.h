#pragma once
// The step engine that the three tools share: one-step actions (flip to a multiple of 45 degrees,
// rotate, slide, extend, move), the auto-repeat timing of a held step control and the pointer
// carried along with a turning or sliding part, and the 45-degree constrained move of the base.
//
// Each program keeps its own step operations (their names, arms or axes and repeat kinds); these
// helpers hold the arithmetic and the timing they have in common.

#include <QPoint>
#include <cstdint>

class TTimer;

namespace ToolSteps {

// The auto-repeat: the first repetition comes this long after the press; then a step follows as
// soon as more than MinStepMs (FlipStepMs for a flip) have passed since the previous one.
constexpr uint32_t FirstRepeatMs = 400;
constexpr uint32_t MinStepMs = 16;
constexpr uint32_t FlipStepMs = 300;

// Starts the auto-repeat on `timer`: Tag := the minimum gap (16 ms, 300 ms for a flip),
// Interval := 400, Enabled.
void StartAutoRepeat(TTimer &timer, bool flip);

// One tick of the auto-repeat timer: Interval := 1; then true (and LastRepeatTick := now) when
// more than Tag milliseconds have passed since LastRepeatTick (counts taken modulo 2^32).
bool RepeatTickDue(TTimer &timer, uint32_t &LastRepeatTick);

// An angle folded once each way into (-90, 270]: at or below -90 add 360, then above 270
// subtract 360 (stored as 32-bit floats).
float FoldStepAngle(float a);

// Flip: the angle folded once into [0, 360), then the next multiple of 45 strictly above it (Up)
// or the last one strictly below it, folded into [0, 360) again. Up from 350 gives 0, down from 0
// gives 315. An angle that one fold does not bring into [0, 360) stays as it is.
float FlipTarget(float a, bool Up);

// Whole pixels of `v`, halves to even, held within the 32-bit range (NaN gives 0).
int32_t RoundToInt(long double v);

// The point at `radius` pixels from (vx, vy) in the direction `angleDeg` (clockwise, y down),
// rounded to whole pixels.
QPoint PointAround(long double vx, long double vy, float radius, float angleDeg);

// The point (x, y) moved by `distance` pixels along the direction `angleDeg`, rounded.
QPoint PointAlong(int32_t x, int32_t y, long double distance, float angleDeg);

// The grid offset of a constrained move for a reference angle: angle + 360, then reduced by 45
// while above 0, which leaves it in (-45, 0] (a sum at or below 0 stays as it is). Huge angles
// are reduced at once instead of step by step; a value that is not finite gives 0.
long double GridOffset(float angle);

// The constrained move: the pointer went from (downX, downY) to (X, Y); the direction is snapped
// to the nearest of the nine directions 45 i + o (i = 0..8) within 22.5 degrees, and the result
// is the origin at the press moved by the pointer's distance along that direction (each offset
// rounded to whole pixels, halves to even, before it is added). Directions
// that match none of the nine sectors (possible when o < -22.5) keep their own direction.
QPoint ConstrainedMove(int32_t X, int32_t Y, int32_t downX, int32_t downY, int32_t originAtDownX,
                       int32_t originAtDownY, long double o);

}  // namespace ToolSteps
