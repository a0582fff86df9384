/*
 * Narrows the layer's painting to the drawn part of its picture, as long as picture pixels map one
 * to one onto window pixels. PaintBounds and Paint both ask DrawnOnWindow, so they agree on the
 * area, and both fall back to TRotLayer when it returns false.
 */
#include "compass/ShapeLayer.h"

#include <cmath>

bool TShapeLayer::DrawnOnWindow(TRect &drawn) const {
  // Unturned at a whole-pixel place, picture pixel (x, y) lands on (Position + (x, y)).
  if (Angle != 0 || Scaled || Position.X != std::floor(Position.X) ||
      Position.Y != std::floor(Position.Y))
    return false;
  const int64_t x = int64_t(Position.X), y = int64_t(Position.Y);
  // With Position (100, 50), a Drawn of 10..30 by 5..25 becomes 110..130 by 55..75. The sums are
  // 64-bit and then clamped, so a far-off position cannot overflow.
  drawn = Drawn.IsEmpty() ? TRect{}
                          : TRect{ClampToInt32(x + Drawn.Left), ClampToInt32(y + Drawn.Top),
                                  ClampToInt32(x + Drawn.Right), ClampToInt32(y + Drawn.Bottom)};
  return true;
}

TRect TShapeLayer::PaintBounds() {
  TRect drawn;
  if (!DrawnOnWindow(drawn)) return TRotLayer::PaintBounds();
  return drawn.IsEmpty() ? TRect{} : IntersectRect(TRotLayer::PaintBounds(), drawn);
}

void TShapeLayer::Paint(TBitmap32 &buffer, const TRect &clip) {
  TRect drawn;
  if (!DrawnOnWindow(drawn)) {
    TRotLayer::Paint(buffer, clip);
    return;
  }
  const TRect part = IntersectRect(clip, drawn);
  if (!part.IsEmpty()) TRotLayer::Paint(buffer, part);
}
