/*
 * Arithmetic on angles, alpha, lengths and monitor rectangles that depends on its arguments alone
 * and keeps no state between calls. Intermediate results run in long double or 64 bits and are
 * narrowed once a value is stored or returned. RoundHalfEven is the shared way from a real value
 * to an integer: the alpha and length functions here use it, and so does the window code for
 * pivots and opacity.
 */
#include "framework/mainwindow/ToolMainMath.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/SysUtils.h"

namespace ToolMath {

int64_t RoundHalfEven(long double v) { return std::isfinite(v) ? Round(v) : 0; }

float NormalizeAngle(float A) {
  if (!std::isfinite(A)) return 0.0f;
  // Below 2^26 every step of +-360 is exact in 32 bits, so the loops below give the exact
  // remainder; above it they would take millions of steps (or never end), so reduce exactly first.
  if (std::fabs(A) >= 67108864.0f) A = F32(std::fmod(static_cast<long double>(A), 360.0L));
  while (A < 0) A = F32(static_cast<long double>(A) + 360.0L);
  while (A >= 360) A = F32(static_cast<long double>(A) - 360.0L);
  return A;
}

float ClampToOne(float V) {
  if (V < -1.0f) return -1.0f;
  if (V > 1.0f) return 1.0f;
  return V;
}

float AngleOfOffset(long double dx, long double dy) {
  long double r;
  if (dx == 0)
    r = 1.5707964f;
  else
    r = F32(std::atan(dy / dx));
  // atan covers just the right half, so the left half gains half a turn: (-1, 0) gives 0 + pi. For
  // dx 0, r is pi/2 and stays so below the vertex.
  if (dx < 0 || (dx == 0 && dy <= 0)) r = r + Pi;
  return F32(r);
}

float FoldOnce(float a) {
  // Exactly 360 stays 360, and 725 comes back as 365: one fold brings in what is at most a turn
  // outside.
  if (a > 360) a = F32(static_cast<long double>(a) - 360.0L);
  if (a < 0) a = F32(static_cast<long double>(a) + 360.0L);
  return a;
}

int MasterAlphaFor(int Transparency, bool Foreground) {
  long double v = static_cast<long double>(100 - static_cast<int64_t>(Transparency)) * 2.55L;
  if (!Foreground) v = v * 0.85L;
  // Transparency 20 gives 204 in front and 173 (from 173.4) behind.
  const int64_t r = RoundHalfEven(v);
  return static_cast<int>(std::clamp<int64_t>(r, 0, 255));
}

int32_t MaxLengthFor(int32_t W, int32_t H, int32_t OptionsMaxLength) {
  const int64_t sum = int64_t(W) * W + int64_t(H) * H;
  // 1920 x 1080 gives 2203 + 200 = 2403.
  const int64_t diag = RoundHalfEven(std::sqrt(static_cast<long double>(sum))) + 200;
  const int64_t best = std::max<int64_t>(diag, OptionsMaxLength);
  return static_cast<int32_t>(std::min<int64_t>(best, INT32_MAX));
}

bool OffEveryMonitor(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom,
                     const std::vector<QRect> &Monitors, const QRect &Window) {
  auto touches = [&](const QRect &m) {
    const int64_t x = m.x(), y = m.y();
    // Edges count as touching: on a 1920 wide monitor at x 0, Left 1920 still touches and 1921
    // does not.
    return Top <= y + m.height() && Bottom >= y && Left <= x + m.width() && Right >= x;
  };
  if (Monitors.empty()) return !touches(Window);
  return std::none_of(Monitors.begin(), Monitors.end(), touches);
}

QPoint MonitorShift(QPoint Vertex, const std::vector<TMonitor> &Before,
                    const std::vector<TMonitor> &After) {
  for (const TMonitor &was : Before) {
    if (!was.BoundsRect.contains(Vertex)) continue;
    // Without a name the monitor cannot be matched in After, where another nameless one would
    // compare equal.
    if (was.Name.isEmpty()) return QPoint();
    for (const TMonitor &now : After)
      if (now.Name == was.Name) return now.BoundsRect.topLeft() - was.BoundsRect.topLeft();
    return QPoint();
  }
  return QPoint();
}

}  // namespace ToolMath
