#pragma once
// Drawing the compass's figure on the part of the window it covers.
//
// The figure's square (side Round(2 * radius) + 4 around the needle point) can be far larger than
// the desktop: an outscribed triangle at the widest opening reaches twice the desktop's diagonal
// from the needle. Its picture therefore holds only the part of the square that lies on the
// window, and the figure is drawn shifted by that part's corner. Corners and curves are computed
// in 64 bits; what still lies beyond the 16.16 fixed-point range of the drawing routines is cut
// off (far outside the picture) before it is drawn. Within the range nothing is cut, and the
// picture shows exactly the pixels of the whole square's picture.

#include <cstdint>

#include "compass/Figure.h"
#include "framework/gfx/G32_Interface.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/RowSpans.h"

namespace Compass {

// Where the figure's square lies on a window of W x H pixels, and the part the window shows.
struct TFigurePlace {
  int64_t Left = 0, Top = 0;  // the square's top-left corner (window pixels)
  int64_t Side = 0;           // Round(2 * radius) + 4
  TRect Shown;                // the square on the window (window pixels); empty when it misses
  int64_t DX() const { return int64_t(Shown.Left) - Left; }  // that part in the square
  int64_t DY() const { return int64_t(Shown.Top) - Top; }
};
// The needle point at window pixel (needleX, needleY) is the square's pixel
// (Round(radius) + 1, Round(radius) + 1).
TFigurePlace PlaceFigure(int64_t needleX, int64_t needleY, float radius, int32_t W, int32_t H);

// Whether the figure's outline can show on a w x h picture holding the square's pixels from
// (dx, dy) on (DrawFigure draws nothing when it cannot).
bool FigureReaches(int64_t w, int64_t h, int64_t dx, int64_t dy, float M, float radius,
                   float shownAngle, const TFigure &f);

// Draws the figure's outline in `color` (Flags as TBitmap32Ex::DrawPoly's) onto `bitmap`, which
// holds the square's pixels from (dx, dy) on: the circle as TBitmap32Ex::Ellipse of the square's
// rectangle (1, 1, Round(2 * radius) + 1, Round(2 * radius) + 1), a polygon as the closed
// polyline through PolygonCorners. Returns the pixels of the bitmap the drawing may have changed,
// row by row (along the outline); empty, and nothing drawn, when the outline misses the bitmap.
TRowSpans DrawFigure(TBitmap32Ex &bitmap, int64_t dx, int64_t dy, float M, float radius,
                     float shownAngle, const TFigure &f, TColor32 color, int32_t flags);

}  // namespace Compass
