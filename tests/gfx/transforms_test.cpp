#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/Transforms.h"

namespace {
TAffineTransformation Rotation(double angle, double px, double py, double tx, double ty) {
  TAffineTransformation t;
  t.Rotate(px, py, angle);
  t.Translate(tx, ty);
  return t;
}
}  // namespace

TEST(Transforms, PositiveAnglesTurnCounterClockwiseOnAYDownScreen) {
  TAffineTransformation t;
  t.Rotate(0, 0, 90);
  double x, y;
  t.Transform(10, 0, x, y);
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(y, -10, 1e-9);
  double u, v;
  ASSERT_TRUE(t.ReverseTransform(x, y, u, v));
  EXPECT_NEAR(u, 10, 1e-9);
  EXPECT_NEAR(v, 0, 1e-9);
}

TEST(Transforms, SingularOrNonFiniteTransformationsDrawAndMapNothing) {
  TAffineTransformation t;
  t.Scale(0, 1);
  EXPECT_FALSE(t.IsInvertible());
  TAffineTransformation n;
  n.Translate(std::nan(""), 0);
  EXPECT_FALSE(n.IsInvertible());
  TBitmap32 src, dst;
  src.SetSize(4, 4);
  src.Clear(0xFFFFFFFF);
  dst.SetSize(8, 8);
  Transform(dst, src, n);
  EXPECT_EQ(dst.Pixel(0, 0), 0u);
  EXPECT_TRUE(TransformedPixelBounds(src, n).IsEmpty());
}

// What the nearest resampler paints is exactly what mapping a pixel back finds, at any angle; the
// draft resampler paints the same pixels; and the bounds hold every painted pixel.
TEST(Transforms, PaintedPixelsAgreeWithTheInverseMappingAtEveryAngle) {
  TBitmap32 src;
  src.SetSize(23, 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 23; ++x) src.SetPixel(x, y, 0xFF000000u | uint32_t(y * 23 + x + 1));
  for (double angle = -180; angle <= 180; angle += 7.5) {
    const TAffineTransformation t = Rotation(angle, 11.3, 4.1, 40.25, 37.5);
    TBitmap32 dst;
    dst.SetSize(80, 80);
    Transform(dst, src, t);
    TBitmap32 smooth;
    smooth.SetSize(80, 80);
    src.SetResampler(TResamplerKind::Draft);
    Transform(smooth, src, t);
    src.SetResampler(TResamplerKind::Nearest);
    const TRect bounds = TransformedPixelBounds(src, t);
    int painted = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x) {
        TPoint p;
        ASSERT_TRUE(t.ReverseTransformPixel(x, y, p));
        const bool inside = p.X >= 0 && p.Y >= 0 && p.X < 23 && p.Y < 9;
        const TColor32 expected = inside ? src.Pixel(p.X, p.Y) : 0u;
        ASSERT_EQ(dst.Pixel(x, y), expected) << "angle " << angle << " at " << x << "," << y;
        ASSERT_EQ(smooth.Pixel(x, y) != 0, inside) << "angle " << angle;
        if (inside) {
          ++painted;
          ASSERT_TRUE(x >= bounds.Left && x < bounds.Right && y >= bounds.Top && y < bounds.Bottom);
        }
      }
    // The rotated picture keeps (about) its area.
    EXPECT_NEAR(painted, 23 * 9, 23 * 9 * 0.1) << angle;
  }
}

TEST(Transforms, DraftFiltersStraightColoursIncludingTransparentOnes) {
  TBitmap32 src;
  src.SetSize(2, 1);
  src.SetPixel(0, 0, 0xFFFF0000);
  src.SetPixel(1, 0, 0x00FF0000);  // transparent, but red: no dark fringe
  src.SetResampler(TResamplerKind::Draft);
  TAffineTransformation t;
  t.Scale(4, 1);
  TBitmap32 dst;
  dst.SetSize(8, 1);
  Transform(dst, src, t);
  for (int x = 0; x < 6; ++x) {
    if (dst.Pixel(x, 0) == 0) continue;
    EXPECT_EQ(dst.Pixel(x, 0) & 0x00FFFFFFu, 0x00FF0000u) << x;
  }
  EXPECT_GT(AlphaComponent(dst.Pixel(2, 0)), AlphaComponent(dst.Pixel(5, 0)));
}

TEST(Transforms, FixedPointRoundingSendsHalvesDown) {
  EXPECT_EQ(FixedRound(Fixed(0.5)), 0);
  EXPECT_EQ(FixedRound(Fixed(-0.5)), -1);
  EXPECT_EQ(FixedRound(Fixed(0.50002)), 1);
  EXPECT_EQ(Fixed(1e20), 2147483647);
  EXPECT_EQ(Fixed(std::nan("")), 0);
}
