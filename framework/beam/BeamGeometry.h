#pragma once
// The arithmetic of the beam tools that does not need a window: the 45-degree sticky angles, the
// size of the base bitmap and the bar tiles along it. Skin numbers are outside input (a skin may
// hold any 32-bit number), so every sum is taken in 64 bits and every size is held within what a
// bitmap may be.

#include <cstdint>

#include "platform/gfx/GfxTypes.h"

namespace Beam {

// A beam tool's sticky angles: an angle that lies within 5 degrees of a multiple of 45 (both
// ends excluded; measured after bringing it into [0, 360)) snaps to that multiple, 360 included;
// any other angle is returned as it is.
float StickyAngle(float angle);

// A skin's BaseEdge or SlideEdge as the geometry uses it: held within +-32767 (farther than any
// bitmap reaches).
int32_t HeldEdge(int32_t edge);

struct TBitmapSize {
  int32_t Width = 0, Height = 0;
  bool operator==(const TBitmapSize &) const = default;
};

// The base bitmap for an opening: as wide as the opening plus BaseEdge plus `extra`, and as tall
// as the bar reaches below the base's top, but never smaller than the base image; each side held
// within 0..MaxBitmapSide and the height lowered so that the area stays within MaxBitmapPixels.
TBitmapSize BaseBitmapSize(int64_t opening, int32_t baseEdge, int32_t extra, const TRect &bar,
                           const TRect &base, TBitmapSize baseImage);

// The bar tiles along the base bitmap: tile i (First <= i <= Last) lies at (X0 + i * Step, Y).
// The opening decides how many the beam has, (opening - (bar.Left - BaseEdge - base.Left)) div
// Step + 1 from i = 0; of those only the ones that reach into a bitmap `width` wide are listed.
// None (Last < First) when the tile has no width or the opening ends before the bar begins.
struct TBarTiles {
  int64_t X0 = 0, Y = 0, Step = 0;
  int64_t First = 0, Last = -1;
  int64_t Count() const { return Last >= First ? Last - First + 1 : 0; }
};
TBarTiles BarTiles(int64_t opening, int32_t baseEdge, const TRect &bar, const TRect &base,
                   int64_t width);

}  // namespace Beam
