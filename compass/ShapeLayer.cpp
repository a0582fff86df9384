/*
 * Lets a figure's whole square take hits while only its outline is painted. Square answers the hit
 * test and the bounds, and Drawn limits the paint calls. Both are in window pixels and count only
 * while Unturned holds; otherwise each override falls back to TRotLayer.
 */
#include "compass/ShapeLayer.h"

#include <cmath>

bool TShapeLayer::Unturned() const {
  // Unturned at a whole-pixel place, picture pixel (x, y) lands on (Position + (x, y)).
  return Angle == 0 && !Scaled && Position.X == std::floor(Position.X) &&
         Position.Y == std::floor(Position.Y);
}

bool TShapeLayer::DoHitTest(int32_t x, int32_t y) {
  if (!Unturned()) return TRotLayer::DoHitTest(x, y);
  // Right and Bottom lie outside: a square from 10 to 20 takes x = 19 but not x = 20.
  return x >= Square.Left && x < Square.Right && y >= Square.Top && y < Square.Bottom;
}

TRect TShapeLayer::GetTransformedBounds() const {
  if (!Unturned()) return TRotLayer::GetTransformedBounds();
  return Square;
}

TRect TShapeLayer::PaintBounds() {
  if (!Unturned()) return TRotLayer::PaintBounds();
  return Drawn.IsEmpty() ? TRect{} : IntersectRect(TRotLayer::PaintBounds(), Drawn.Bounds());
}

TRowSpans TShapeLayer::PaintSpans(const TRect &bounds) {
  if (!Unturned()) return TRotLayer::PaintSpans(bounds);
  // Clip works on a copy, so Drawn stays whole for the next paint.
  TRowSpans d = Drawn;
  d.Clip(bounds);
  return d;
}

void TShapeLayer::PaintWithin(TBitmap32 &buffer, const TRowSpans &area) {
  if (!Unturned()) {
    TRotLayer::PaintWithin(buffer, area);
    return;
  }
  TRowSpans region = area;
  region.Intersect(Drawn);
  if (!region.IsEmpty()) TRotLayer::PaintWithin(buffer, region);
}

void TShapeLayer::Paint(TBitmap32 &buffer, const TRect &clip) {
  // Within a region of PaintWithin the runs keep to Drawn already.
  if (PaintingWithin() || !Unturned()) {
    TRotLayer::Paint(buffer, clip);
    return;
  }
  TRowSpans region = Drawn;
  region.Clip(clip);
  if (!region.IsEmpty()) TRotLayer::PaintWithin(buffer, region);
}
