#pragma once
// TShapeLayer: the kind of the compass's ShapeLayer. The figure's square (as much of it as lies
// on the window) is where the layer takes a hit and what it adds to the tool's bounds; its
// picture holds the figure's outline, drawn in Drawn, and is transparent everywhere else. It
// paints, and a change of it is composed again, only in Drawn: a figure's transparent inside
// costs nothing at a redraw, and a turned or resized figure costs its old and its new outline.
//
// The picture lies unturned at a whole pixel, Position. A layer turned or placed between pixels
// behaves as a plain TRotLayer (its whole picture).

#include "framework/gfx/GR32_RotLayer.h"
#include "platform/gfx/RowSpans.h"

class TShapeLayer : public TRotLayer {
 public:
  using TRotLayer::TRotLayer;

  // The figure's square on the window (window pixels); empty when it misses the window.
  TRect Square;
  // The pixels of the picture that may be visible, row by row, on the window (window pixels).
  TRowSpans Drawn;

  bool DoHitTest(int32_t x, int32_t y) override;
  TRect GetTransformedBounds() const override;
  TRect PaintBounds() override;
  TRowSpans PaintSpans(const TRect &bounds) override;
  void PaintWithin(TBitmap32 &buffer, const TRowSpans &area) override;
  void Paint(TBitmap32 &buffer, const TRect &clip) override;

 private:
  // The picture lies unturned at a whole pixel (Drawn then says where it is visible).
  bool Unturned() const;
};
