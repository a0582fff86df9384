/*
 * Does the arithmetic and timing behind the tool's steps: folding angles, finding flip targets,
 * placing points and snapping a drag to a grid of directions. No state is kept here; the
 * repetition lives in the caller's timer and tick count, so StartAutoRepeat has to set the timer's
 * Tag before RepeatTickDue reads it as the gap.
 */
#include "framework/mainwindow/ToolSteps.h"

#include <cmath>

#include "framework/mainwindow/ToolMainMath.h"
#include "platform/gui/Timers.h"
#include "platform/rtl/SysUtils.h"

using ToolMath::F32;
using ToolMath::Pi;

namespace ToolSteps {

void StartAutoRepeat(TTimer &timer, bool flip) {
  timer.Tag = int(flip ? FlipStepMs : MinStepMs);
  timer.SetInterval(FirstRepeatMs);
  timer.SetEnabled(true);
}

bool RepeatTickDue(TTimer &timer, uint32_t &LastRepeatTick) {
  timer.SetInterval(1);
  const uint32_t now = timeGetTime();
  const uint32_t gap = timer.Tag > 0 ? uint32_t(timer.Tag) : 0u;
  // The unsigned difference survives the wrap of the tick count: from 4294967290 to 14 is 20 ms,
  // so a 16 ms gap has passed.
  if (uint32_t(now - LastRepeatTick) <= gap) return false;
  LastRepeatTick = now;
  return true;
}

float FoldStepAngle(float a) {
  if (a <= -90) a = F32(static_cast<long double>(a) + 360.0L);
  if (a > 270) a = F32(static_cast<long double>(a) - 360.0L);
  return a;
}

namespace {
float FoldFlip(float a) {
  // This test comes first because a tiny negative angle plus 360 can round to 360 as a float,
  // which the next line turns into 0.
  if (a < 0) a = F32(static_cast<long double>(a) + 360.0L);
  if (a >= 360) a = F32(static_cast<long double>(a) - 360.0L);
  return a;
}
}  // namespace

float FlipTarget(float a, bool Up) {
  a = FoldFlip(a);
  if (Up) {
    for (int i = 0; i <= 7; ++i)
      if (45 * i <= a && a < 45 * (i + 1)) {
        // The loop must end here: 10 becomes 45, which the next sector would match again, and so
        // on up to 360.
        a = float(45 * (i + 1));
        break;
      }
  } else {
    for (int i = -1; i <= 7; ++i)
      if (45 * i < a && a <= 45 * (i + 1)) {
        a = float(45 * i);
        break;
      }
  }
  return FoldFlip(a);
}

int32_t RoundToInt(long double v) {
  return ClampToInt32(ToolMath::RoundHalfEven(v));
}

QPoint PointAround(long double vx, long double vy, float radius, float angleDeg) {
  const long double r = static_cast<long double>(angleDeg) * Pi / 180.0L;
  return QPoint(RoundToInt(vx + radius * std::cos(r)), RoundToInt(vy + radius * std::sin(r)));
}

// A repeated slide passes its total distance from a fixed start, since rounding each step would
// add up: at 45 degrees ten steps of 1 pixel give 10 in x, one of 10 gives 7.
QPoint PointAlong(int32_t x, int32_t y, long double distance, float angleDeg) {
  const long double r = static_cast<long double>(angleDeg) * Pi / 180.0L;
  return QPoint(RoundToInt(x + distance * std::cos(r)), RoundToInt(y + distance * std::sin(r)));
}

long double GridOffset(float angle) {
  long double o = static_cast<long double>(angle) + 360.0L;
  if (!std::isfinite(o)) return 0;
  // The same as subtracting 45 while above 0, without taking forever on huge angles. A value at
  // or below 0 stays as it is.
  if (o > 0) o -= 45.0L * std::ceil(o / 45.0L);
  if (o > 0) o -= 45.0L;  // guards the rounding of a huge quotient
  return o;
}

QPoint ConstrainedMove(int32_t X, int32_t Y, int32_t downX, int32_t downY, int32_t originAtDownX,
                       int32_t originAtDownY, long double o) {
  const int64_t dx = int64_t(X) - downX, dy = int64_t(Y) - downY;
  const float d = F32(std::sqrt(static_cast<long double>(dy * dy + dx * dx)));
  long double p;
  if (dx != 0) {
    // atan covers only the right half-plane, so a leftward move is turned by 180: dx -10, dy 10
    // gives -45, then -225, and 135 after the fold below.
    p = std::atan(static_cast<long double>(dy) / static_cast<long double>(dx)) * 180.0L / Pi;
    if (dx < 0) p -= 180.0L;
  } else {
    p = dy < 0 ? 270.0L : 90.0L;
  }
  if (p < 0) p += 360.0L;
  if (p >= 360) p -= 360.0L;
  // The ninth sector takes directions just below 360: with o = 0, 350 lies between 337.5 and 382.5
  // and snaps to 360.
  for (int i = 0; i <= 8; ++i) {
    if (45.0L * i - 22.5L + o <= p && p < 45.0L * i + 22.5L + o) {
      p = 45.0L * i + o;
      break;
    }
  }
  // The distance is rounded on its own and then added to the origin at the press: a move of
  // exactly half a pixel rounds the same way wherever the tool stands.
  const long double r = p * Pi / 180.0L;
  return QPoint(ClampToInt32(int64_t(originAtDownX) + RoundToInt(d * std::cos(r))),
                ClampToInt32(int64_t(originAtDownY) + RoundToInt(d * std::sin(r))));
}

}  // namespace ToolSteps
