#include "calipers/ColorBars.h"

#include <algorithm>

#include "framework/gfx/BmpRegionUtils.h"
#include "platform/gfx/Bitmap32.h"

namespace Calipers {

void PaintColorBar(TBitmap32 &bar, const TBitmap32 &mask, const TRect &part,
                   const std::vector<TRect> &pads, TColor32 color, bool clearToColor) {
  // Sized from the mask, not from the skin's rectangle: the jaw's picture is cut with size limits
  // of its own, and a bar of another size would neither cover its jaw nor pair with its mask.
  bar.BeginUpdate();
  bar.SetSize(mask.Width(), mask.Height());
  bar.Clear(clearToColor ? SetAlpha(color, 0) : 0);
  const int64_t w = bar.Width(), h = bar.Height();
  for (const TRect &pad : pads) {
    const int64_t l = std::clamp<int64_t>(int64_t(pad.Left) - part.Left, 0, w);
    const int64_t t = std::clamp<int64_t>(int64_t(pad.Top) - part.Top, 0, h);
    const int64_t r = std::clamp<int64_t>(int64_t(pad.Right) - part.Left, 0, w);
    const int64_t b = std::clamp<int64_t>(int64_t(pad.Bottom) - part.Top, 0, h);
    if (r > l && b > t) bar.FillRect(int32_t(l), int32_t(t), int32_t(r), int32_t(b), color);
  }
  // Over any visible jaw pixel the bar stays opaque, however faint the jaw is there.
  BitmapMasker(bar, mask, color);
  bar.EndUpdate();
}

}  // namespace Calipers
