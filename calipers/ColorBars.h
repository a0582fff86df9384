#pragma once
// A calipers jaw's colour bar without a window: the skin's pads filled with the bar colour and
// cut to the jaw's visible pixels.

#include <cstdint>
#include <vector>

#include "platform/gfx/GfxTypes.h"

class TBitmap32;

namespace Calipers {

// Paints the colour bar of one jaw into `bar`: as large as `mask` (the jaw's own picture, so that
// the two always cover each other pixel for pixel), `pads` (rectangles of the skin image) filled
// with `color` relative to the jaw's rectangle `part`, each cut at the bar's edges, then every
// pixel where the mask is fully transparent cleared to `color` with alpha 0. Outside the pads the
// bar is `color` with alpha 0 when `clearToColor` is set, otherwise 0. Skin numbers may be
// anything: the pads' offsets are taken in 64 bits.
void PaintColorBar(TBitmap32 &bar, const TBitmap32 &mask, const TRect &part,
                   const std::vector<TRect> &pads, TColor32 color, bool clearToColor);

}  // namespace Calipers
