#include "compass/ShapeLayer.h"

#include <cmath>

void TShapeLayer::Paint(TBitmap32 &buffer, const TRect &clip) {
  // Unturned at a whole-pixel place, picture pixel (x, y) lands on (Position + (x, y)): only
  // Drawn's part of the window can change. (Turned or between pixels, all of it is drawn.)
  if (Angle != 0 || Position.X != std::floor(Position.X) || Position.Y != std::floor(Position.Y) ||
      Scaled) {
    TRotLayer::Paint(buffer, clip);
    return;
  }
  if (Drawn.IsEmpty()) return;
  const int64_t x = int64_t(Position.X), y = int64_t(Position.Y);
  const TRect drawn{ClampToInt32(x + Drawn.Left), ClampToInt32(y + Drawn.Top),
                    ClampToInt32(x + Drawn.Right), ClampToInt32(y + Drawn.Bottom)};
  const TRect part = IntersectRect(clip, drawn);
  if (!part.IsEmpty()) TRotLayer::Paint(buffer, part);
}
