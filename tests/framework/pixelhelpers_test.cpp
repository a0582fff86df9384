#include <gtest/gtest.h>

#include "framework/gfx/BmpRegionUtils.h"

TEST(PixelHelpers, ScaleAlphaInIntegerArithmetic) {
  EXPECT_EQ(ScaleAlpha(0xFFFFFFFF, 255), 0xFEFDFDFDu);
  EXPECT_EQ(ScaleAlpha(0xFFFFFFFF, 0), 0u);
  EXPECT_EQ(ScaleAlpha(0xFF000000, 128) >> 24, 127u);
  // No channel above the new alpha, for a spread of pixels and factors.
  for (uint32_t k = 0; k < 256; k += 17)
    for (uint32_t p = 0x01234567; p < 0xFF000000u; p += 0x0F1E2D3Bu) {
      const TColor32 s = ScaleAlpha(p, k);
      const uint32_t a = s >> 24;
      ASSERT_LE(RedComponent(s), a);
      ASSERT_LE(GreenComponent(s), a);
      ASSERT_LE(BlueComponent(s), a);
      ASSERT_EQ(a, (((p >> 8) * k) >> 24) & 0xFF);
    }
}

TEST(PixelHelpers, ApplyOpacityMatchesScaleAlphaOnEveryPixel) {
  // Every alpha with varied colours, odd widths (the tail pixels), every factor.
  TBitmap32 src, out;
  src.SetSize(257, 7);
  uint32_t seed = 12345;
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 257; ++x) {
      seed = seed * 1103515245u + 12345u;
      src.SetPixel(x, y, (uint32_t(x % 256) << 24) | (seed & 0x00FFFFFFu));
    }
  src.SetPixel(0, 0, 0xFFFFFFFF);
  // Runs of fully transparent pixels that keep their colours (as bled skin pixels do), at every
  // offset against groups of four.
  for (int y = 1; y < 5; ++y)
    for (int x = 9 + y; x < 80 + 3 * y; ++x) src.SetPixel(x, y, src.Pixel(x, y) & 0x00FFFFFFu);
  for (int k = 0; k < 256; ++k) {
    ApplyOpacity(src, out, k, src.BoundsRect());
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 257; ++x)
        ASSERT_EQ(out.Pixel(x, y), ScaleAlpha(src.Pixel(x, y), uint32_t(k))) << k << " " << x;
  }
}

TEST(PixelHelpers, ApplyOpacityWholeRegionAndIntoAnotherBuffer) {
  TBitmap32 b;
  b.SetSize(4, 4);
  b.Clear(0xFFFFFFFF);
  ApplyOpacity(b, 255, TRect{1, 1, 3, 3});
  EXPECT_EQ(b.Pixel(1, 1), 0xFEFDFDFDu);
  EXPECT_EQ(b.Pixel(0, 0), 0xFFFFFFFFu);
  ApplyOpacity(b, 0);
  EXPECT_EQ(b.Pixel(0, 0), 0u);
  TBitmap32 src, out;
  src.SetSize(4, 4);
  src.Clear(0xFFFFFFFF);
  ApplyOpacity(src, out, 255, TRect{-10, -10, 2, 2});
  EXPECT_EQ(out.Width(), 4);
  EXPECT_EQ(out.Pixel(1, 1), 0xFEFDFDFDu);
  EXPECT_EQ(out.Pixel(2, 2), 0u);
  EXPECT_EQ(src.Pixel(1, 1), 0xFFFFFFFFu);  // the composed picture stays straight
  ApplyOpacity(src, out, 1000, TRect{0, 0, 4, 4});  // clamped to 255
  EXPECT_EQ(out.Pixel(3, 3), 0xFEFDFDFDu);
}

// Faded run by run, for bitmaps holding the picture from an origin: each row's run (clipped to
// what they hold) is faded, every other pixel left as it was.
TEST(PixelHelpers, ApplyOpacityOverRunsFadesOnlyTheRuns) {
  TBitmap32 src, out;
  src.SetSize(8, 5);
  src.Clear(0xFFFFFFFF);
  out.SetSize(8, 5);
  out.Clear(0x12345678);
  const TPoint origin{100, 50};
  // Rows 49-55 of the picture: above the bitmaps, two runs, one without, one past the right edge.
  const TRowSpans runs(49, {{100, 108}, {101, 103}, {0, 0}, {106, 120}, {90, 101}});
  ApplyOpacity(src, out, 255, runs, origin);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 8; ++x) {
      const auto run = runs.Row(y + origin.Y);
      const bool in = x + origin.X >= run.first && x + origin.X < run.second;
      EXPECT_EQ(out.Pixel(x, y), in ? 0xFEFDFDFDu : 0x12345678u) << x << "," << y;
    }
}

namespace {
TBitmap32 &Transparent(TBitmap32 &b, int w, int h, TColor32 c = 0x00ABCDEF) {
  b.SetSize(w, h);
  b.Clear(c);
  return b;
}
}  // namespace

TEST(PixelHelpers, BleedTakesTheNearestVisibleColours) {
  TBitmap32 b;
  // Too small: nothing changes.
  Transparent(b, 5, 20).SetPixel(2, 2, 0xFFFF0000);
  BleedTransparent(b);
  EXPECT_EQ(b.Pixel(2, 3), 0x00ABCDEFu);
  // One visible neighbour: its colour, alpha 0; visible pixels stay.
  Transparent(b, 16, 16).SetPixel(8, 8, 0xFF102030);
  BleedTransparent(b);
  EXPECT_EQ(b.Pixel(8, 9), 0x00102030u);
  EXPECT_EQ(b.Pixel(8, 8), 0xFF102030u);
  EXPECT_EQ(b.Pixel(14, 14), 0x00102030u);  // 6 away: still reached
  EXPECT_EQ(b.Pixel(15, 15), 0x00ABCDEFu);  // 7 away: keeps its colour
  // Two samples of red 10 and 11: 10.5 rounds to even.
  Transparent(b, 16, 16);
  b.SetPixel(7, 8, 0xFF0A0000);
  b.SetPixel(9, 8, 0xFF0B0000);
  BleedTransparent(b);
  EXPECT_EQ(b.Pixel(8, 8), 0x000A0000u);
}

TEST(PixelHelpers, BleedCapsTheSamplesAtTwentyOneInRingOrder) {
  // The pixel (10, 10) sees nothing in rings 1 and 2 and a fully visible ring 3. Give the ring's
  // points blue values by their position in the visiting order: the first 21 are averaged.
  TBitmap32 b;
  Transparent(b, 21, 21);
  const int x = 10, y = 10, j = 3;
  std::vector<std::pair<int, int>> order = {{x - j, y - j}, {x + j, y - j}, {x - j, y + j},
                                            {x + j, y + j}, {x, y - j},     {x - j, y},
                                            {x + j, y},     {x, y + j}};
  for (int s = 1; s <= j - 1; ++s) {
    const std::pair<int, int> more[] = {{x - s, y - j}, {x + s, y - j}, {x - j, y - s},
                                        {x - j, y + s}, {x + j, y - s}, {x + j, y + s},
                                        {x - s, y + j}, {x + s, y + j}};
    order.insert(order.end(), std::begin(more), std::end(more));
  }
  ASSERT_EQ(order.size(), 24u);
  for (size_t i = 0; i < order.size(); ++i)
    b.SetPixel(order[i].first, order[i].second, 0xFF000000u | uint32_t(i < 21 ? 100 : 250));
  BleedTransparent(b);
  EXPECT_EQ(b.Pixel(10, 10), 0x00000064u);
}

TEST(PixelHelpers, CutControlImageCopiesTheRectangleOverTheBleedColour) {
  TBitmap32 src;
  src.SetSize(10, 10);
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) src.SetPixel(i, j, 0xFF000000u | uint32_t(i));
  TBitmap32 dst;
  CutControlImage(TRect{-5, 0, 5, 10}, src, dst, TColor(0x0000FF));  // red in the low byte
  ASSERT_EQ(dst.Width(), 10);
  EXPECT_EQ(dst.Pixel(5, 0), 0xFF000000u);  // source column 0
  EXPECT_EQ(dst.Pixel(9, 0), 0xFF000004u);
  // Beyond the bleed rings the transparent pixels keep the bleed colour, turned into ARGB (red in
  // the high colour byte).
  EXPECT_EQ(dst.Pixel(0, 0), 0x00FF0000u);
  EXPECT_EQ(dst.Pixel(4, 3), 0x00000000u);  // bled from the visible neighbours (blue 0)
  // Inverted and huge rectangles stay bounded.
  CutControlImage(TRect{10, 10, 0, 0}, src, dst, 0);
  EXPECT_TRUE(dst.Empty());
  CutControlImage(TRect{-2000000000, -2000000000, 10, 10}, src, dst, 0);
  EXPECT_LE(int64_t(dst.Width()) * dst.Height(), MaxCutPixels);
}

TEST(PixelHelpers, ColourKeyIgnoresAlphaAndUnpremultiplyRounds) {
  TBitmap32 b;
  b.SetSize(3, 1);
  b.SetPixel(0, 0, 0x1200FF80);
  b.SetPixel(1, 0, 0xFF80FF00);
  b.SetPixel(2, 0, 0xFF00FF80);
  ColorKeyToAlpha(b, 0x7700FF80, 0xFF7F7F7F);
  EXPECT_EQ(b.Pixel(0, 0), 0x007F7F7Fu);
  EXPECT_EQ(b.Pixel(1, 0), 0xFF80FF00u);
  EXPECT_EQ(b.Pixel(2, 0), 0x007F7F7Fu);

  b.SetPixel(0, 0, 0x80400000);  // 64 * 255 / 128 = 127.5 -> 128
  b.SetPixel(1, 0, 0xFF400000);
  b.SetPixel(2, 0, 0x00123456);
  Unpremultiply(b);
  EXPECT_EQ(b.Pixel(0, 0), 0xFF800000u);
  EXPECT_EQ(b.Pixel(1, 0), 0xFF400000u);
  EXPECT_EQ(b.Pixel(2, 0), 0xFF123456u);
  b.SetPixel(0, 0, 0x01020000);  // a channel above alpha saturates instead of wrapping
  Unpremultiply(b);
  EXPECT_EQ(b.Pixel(0, 0), 0xFFFF0000u);
}
