/*
 * Maps flag bits to one or two polygon library calls, with the offset variant shifting a copy of
 * the points before it takes the same path.
 */
#include "framework/gfx/G32_Interface.h"

TArrayOfFixedPoint PointBuffer(512);
int32_t PointCount = 0;

// Only the count is reset: the buffer keeps its length, and entries from PointCount on are stale.
void ResetPointBuffer() { PointCount = 0; }

TBitmap32Ex::TBitmap32Ex() : canvas_(std::make_unique<TBitmapCanvas>(*this)) {
  Font.SetSize(24);
  Font.Name = QStringLiteral("Tahoma");
  Font.Color = 0;  // black
  Font.Style = fsBold;
}

TBitmap32Ex::~TBitmap32Ex() = default;

void TBitmap32Ex::DrawPoly(const TArrayOfFixedPoint &Points, TColor32 Color, int32_t Flags,
                           bool Closed, int32_t FillMode) {
  const bool fill = (Flags & 4) != 0;
  // Every value other than 1 means alternate, not just 0.
  const TPolyFillMode mode = FillMode == 1 ? pfWinding : pfAlternate;
  if ((Flags & 3) == 3) {
    if (!fill) {
      PolylineAA(*this, Points, Color, Closed, true, Written);
    } else if ((Flags & 15) == 15) {
      PolygonPlain(*this, Points, Color, mode, Written);
      // Drawn after the fill so its smoothed edge lies over the hard one; Flags 7 lacks bit 8 and
      // takes the branch below.
      PolylineAA(*this, Points, Color, true, true, Written);
    } else {
      PolygonAA(*this, Points, Color, mode, 8, Written);
    }
  } else if ((Flags & 1) == 1) {
    if (!fill)
      PolylineAA(*this, Points, Color, Closed, false, Written);
    else
      PolygonAA(*this, Points, Color, mode, 8, Written);
  } else {
    // Bit 2 without bit 1 also lands here, so Flags 6 gives a plain fill.
    if (!fill)
      PolylinePlain(*this, Points, Color, Closed, Written);
    else
      PolygonPlain(*this, Points, Color, mode, Written);
  }
}

void TBitmap32Ex::DrawPolyOffset(TArrayOfFixedPoint &Points, TColor32 Color, int32_t Flags,
                                 bool Closed, int32_t FillMode) {
  if (OffsetX == 0 && OffsetY == 0) {
    DrawPoly(Points, Color, Flags, Closed, FillMode);
    return;
  }
  // The shifted points go to a copy, so the caller's list is intact even if drawing fails.
  TArrayOfFixedPoint shifted(Points);
  for (TFixedPoint &p : shifted) {
    // Unsigned arithmetic makes an out-of-range difference wrap instead of being undefined signed
    // overflow; 65536 minus 131072 still gives -65536.
    p.X = TFixed(uint32_t(p.X) - uint32_t(OffsetX));
    p.Y = TFixed(uint32_t(p.Y) - uint32_t(OffsetY));
  }
  DrawPoly(shifted, Color, Flags, Closed, FillMode);
}
