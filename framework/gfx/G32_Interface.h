#pragma once
// TBitmap32Ex: the bitmap of a rotating layer, with a canvas, a default readout font, a drawing
// offset and one routine for polylines and polygons chosen by flag bits.

#include <memory>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Polygons.h"

class TBitmap32Ex : public TBitmap32 {
 public:
  // Offset (0, 0); font "Tahoma", 24 points, black, bold.
  TBitmap32Ex();
  ~TBitmap32Ex() override;

  // A canvas on the bitmap's own pixels (its handle is the bitmap's, through every resize).
  TBitmapCanvas *Canvas() const { return canvas_.get(); }
  // Drawing offset, in the 16.16 units of the points.
  int32_t OffsetX = 0;
  int32_t OffsetY = 0;

  // Flags (low four bits; higher bits are ignored), tested in this order:
  //   (Flags & 3) == 3: outline: anti-aliased polyline at sub-pixel precision;
  //                     fill: (Flags & 15) == 15: plain fill plus a closed anti-aliased sub-pixel
  //                     outline in the same colour, else an anti-aliased fill (8 x 8 samples);
  //   (Flags & 1) == 1: outline: anti-aliased polyline through the rounded vertices;
  //                     fill: anti-aliased fill (8 x 8 samples);
  //   otherwise:        outline: plain polyline through the rounded vertices; fill: plain fill.
  // Bit 2 (4) selects a fill. Closed applies to outlines only, FillMode (0 alternate, 1 winding)
  // to fills only.
  void DrawPoly(const TArrayOfFixedPoint &Points, TColor32 Color, int32_t Flags, bool Closed,
                int32_t FillMode);
  // DrawPoly with every point shifted by minus the offset; the caller's list is left as it was.
  void DrawPolyOffset(TArrayOfFixedPoint &Points, TColor32 Color, int32_t Flags, bool Closed,
                      int32_t FillMode);

 private:
  std::unique_ptr<TBitmapCanvas> canvas_;
};

// Work list for curve flattening shared by the program's bitmaps: 512 entries at start.
extern TArrayOfFixedPoint PointBuffer;
extern int32_t PointCount;
void ResetPointBuffer();
