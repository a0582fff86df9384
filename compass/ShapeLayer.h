#pragma once
// TShapeLayer: the kind of the compass's ShapeLayer. Its picture (as large as the part of the
// window the figure's square covers) holds the figure's outline within Drawn and is transparent
// everywhere else, so it paints, and a change of it is composed again, only there: a wide
// figure's transparent inside costs nothing at a redraw. Hit tests and the tool's bounds are
// those of the whole picture.

#include "framework/gfx/GR32_RotLayer.h"

class TShapeLayer : public TRotLayer {
 public:
  using TRotLayer::TRotLayer;

  // The picture's pixels that may be visible (picture pixels); empty when it holds nothing.
  TRect Drawn;

  TRect PaintBounds() override;
  void Paint(TBitmap32 &buffer, const TRect &clip) override;

 private:
  // Drawn on the window; false when the picture is turned or between pixels (then all of it).
  bool DrawnOnWindow(TRect &drawn) const;
};
