#include "compass/ShapeLayer.h"

#include <cmath>

bool TShapeLayer::Unturned(TPoint &at) const {
  // Unturned at a whole-pixel place, picture pixel (x, y) lands on (Position + (x, y)).
  if (Angle != 0 || Scaled || Position.X != std::floor(Position.X) ||
      Position.Y != std::floor(Position.Y) || std::fabs(Position.X) > MaxBitmapSide * 4.0f ||
      std::fabs(Position.Y) > MaxBitmapSide * 4.0f)
    return false;
  at = TPoint{int32_t(Position.X), int32_t(Position.Y)};
  return true;
}

TRowSpans TShapeLayer::DrawnAt(TPoint at) const {
  TRowSpans d = Drawn;
  d.Offset(at.X, at.Y);
  return d;
}

bool TShapeLayer::DoHitTest(int32_t x, int32_t y) {
  TPoint at;
  if (!Unturned(at)) return TRotLayer::DoHitTest(x, y);
  return x >= Square.Left && x < Square.Right && y >= Square.Top && y < Square.Bottom;
}

TRect TShapeLayer::GetTransformedBounds() const {
  TPoint at;
  if (!Unturned(at)) return TRotLayer::GetTransformedBounds();
  return Square;
}

TRect TShapeLayer::PaintBounds() {
  TPoint at;
  if (!Unturned(at)) return TRotLayer::PaintBounds();
  return Drawn.IsEmpty() ? TRect{} : IntersectRect(TRotLayer::PaintBounds(), DrawnAt(at).Bounds());
}

TRowSpans TShapeLayer::PaintSpans(const TRect &bounds) {
  TPoint at;
  if (!Unturned(at)) return TRotLayer::PaintSpans(bounds);
  TRowSpans d = DrawnAt(at);
  d.Clip(bounds);
  return d;
}

void TShapeLayer::PaintWithin(TBitmap32 &buffer, const TRowSpans &area) {
  TPoint at;
  if (!Unturned(at)) {
    TRotLayer::PaintWithin(buffer, area);
    return;
  }
  TRowSpans region = DrawnAt(at);
  region.Intersect(area);
  if (!region.IsEmpty()) TRotLayer::PaintWithin(buffer, region);
}

void TShapeLayer::Paint(TBitmap32 &buffer, const TRect &clip) {
  TPoint at;
  // Within a region of PaintWithin the runs keep to Drawn already.
  if (PaintingWithin() || !Unturned(at)) {
    TRotLayer::Paint(buffer, clip);
    return;
  }
  TRowSpans region = DrawnAt(at);
  region.Clip(clip);
  if (!region.IsEmpty()) TRotLayer::PaintWithin(buffer, region);
}
