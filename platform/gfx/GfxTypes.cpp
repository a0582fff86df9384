#include "platform/gfx/GfxTypes.h"

#include <algorithm>
#include <cmath>
#include <limits>

TRect IntersectRect(const TRect &a, const TRect &b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
  if (r.IsEmpty()) return TRect{};
  return r;
}

TRect UnionRect(const TRect &a, const TRect &b) {
  if (a.IsEmpty()) return b.IsEmpty() ? TRect{} : b;
  if (b.IsEmpty()) return a;
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom)};
}

TFixed Fixed(double value) { return FixedInline(value); }

TFixedPoint FixedPoint(double x, double y) { return TFixedPoint{Fixed(x), Fixed(y)}; }

TFixedPoint FixedPoint(int32_t x, int32_t y) {
  auto one = [](int32_t v) { return TFixed(std::clamp(v, -32767, 32767)) * FixedOne; };
  return TFixedPoint{one(x), one(y)};
}


int32_t SaturateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return int32_t(value);
}

namespace {
// The usual window colours of a light desktop theme, by system colour index.
const TColor32 kSystemColors[] = {
    0xFFC8C8C8,  // scroll bar
    0xFF3A6EA5,  // background
    0xFF0A246A,  // active caption
    0xFF808080,  // inactive caption
    0xFFF0F0F0,  // menu
    0xFFFFFFFF,  // window
    0xFF646464,  // window frame
    0xFF000000,  // menu text
    0xFF000000,  // window text
    0xFFFFFFFF,  // caption text
    0xFFB4B4B4,  // active border
    0xFFF4F7FC,  // inactive border
    0xFFABABAB,  // app workspace
    0xFF3399FF,  // highlight
    0xFFFFFFFF,  // highlight text
    0xFFF0F0F0,  // button face
    0xFFA0A0A0,  // button shadow
    0xFF6D6D6D,  // grey text
    0xFF000000,  // button text
    0xFF434E54,  // inactive caption text
    0xFFFFFFFF,  // button highlight
    0xFF696969,  // 3D dark shadow
    0xFFE3E3E3,  // 3D light
    0xFF000000,  // info text
    0xFFFFFFE1,  // info background
};
}  // namespace

TColor32 Color32(TColor c) {
  if (c < 0) {
    const unsigned index = unsigned(c) & 0xFFu;
    if (index < sizeof(kSystemColors) / sizeof(kSystemColors[0])) return kSystemColors[index];
    return clBlack32;
  }
  const uint32_t v = uint32_t(c);
  return 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}

TColor WinColor(TColor32 c) {
  return TColor(((c >> 16) & 0xFFu) | (c & 0xFF00u) | ((c & 0xFFu) << 16));
}
