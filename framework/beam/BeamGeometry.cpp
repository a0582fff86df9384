#include "framework/beam/BeamGeometry.h"

#include <algorithm>

#include "framework/mainwindow/ToolMainMath.h"
#include "platform/gfx/Bitmap32.h"

namespace Beam {

float StickyAngle(float angle) {
  const float a = ToolMath::NormalizeAngle(angle);
  float shown = angle;
  // The windows do not overlap, so at most one matches; 357 snaps to 360, not to 0.
  for (int k = 0; k <= 8; ++k)
    if (45 * k - 5 < a && a < 45 * k + 5) shown = float(45 * k);
  return shown;
}

int32_t HeldEdge(int32_t edge) { return std::clamp<int32_t>(edge, -MaxBitmapSide, MaxBitmapSide); }

TBitmapSize BaseBitmapSize(int64_t opening, int32_t baseEdge, int32_t extra, const TRect &bar,
                           const TRect &base, TBitmapSize baseImage) {
  const int64_t w = std::max<int64_t>(opening + HeldEdge(baseEdge) + extra, baseImage.Width);
  const int64_t h = std::max<int64_t>(int64_t(bar.Bottom) - base.Top, baseImage.Height);
  TBitmapSize s;
  s.Width = int32_t(std::clamp<int64_t>(w, 0, MaxBitmapSide));
  const int64_t tallest = s.Width > 0 ? MaxBitmapPixels / s.Width : MaxBitmapSide;
  s.Height = int32_t(std::clamp<int64_t>(h, 0, std::min<int64_t>(MaxBitmapSide, tallest)));
  return s;
}

TBarTiles BarTiles(int64_t opening, int32_t baseEdge, const TRect &bar, const TRect &base,
                   int64_t width) {
  TBarTiles t;
  t.Step = bar.Width();
  t.X0 = int64_t(bar.Left) - base.Left;
  t.Y = int64_t(bar.Top) - base.Top;
  // A tile of no width would never reach the end of the beam: no tiles.
  if (t.Step <= 0) return t;
  const int64_t n = (opening - (int64_t(bar.Left) - HeldEdge(baseEdge) - base.Left)) / t.Step;
  if (n < 0) return t;
  // Tiles wholly left of the bitmap or beyond its right edge draw nothing.
  int64_t first = 0;
  if (t.X0 + t.Step <= 0) first = (-t.X0 - t.Step) / t.Step + 1;
  int64_t last = n;
  if (t.X0 + n * t.Step >= width) last = width > t.X0 ? (width - t.X0 - 1) / t.Step : -1;
  t.First = first;
  t.Last = last;
  return t;
}

}  // namespace Beam
