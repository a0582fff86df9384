#include <gtest/gtest.h>

#include <chrono>

#include "platform/gfx/Polygons.h"

namespace {
TArrayOfFixedPoint Pts(std::initializer_list<std::pair<double, double>> list) {
  TArrayOfFixedPoint r;
  for (auto [x, y] : list) r.push_back(FixedPoint(x, y));
  return r;
}
int CountAlpha(const TBitmap32 &b, int minAlpha = 1) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += AlphaComponent(b.Pixel(x, y)) >= minAlpha;
  return n;
}
}  // namespace

TEST(Polygons, PlainLinesRunThroughPixelCentresAndDrawEachPixelOnce) {
  TBitmap32 b;
  b.SetSize(20, 20);
  b.CombineMode = cmMerge;
  PolylinePlain(b, Pts({{2, 10}, {12, 10}, {12, 15}}), 0xFFFF0000, false);
  for (int x = 2; x <= 12; ++x) EXPECT_EQ(b.Pixel(x, 10), 0xFFFF0000u) << x;
  EXPECT_EQ(b.Pixel(12, 15), 0xFFFF0000u);
  EXPECT_EQ(b.Pixel(2, 9), 0u);
  EXPECT_EQ(CountAlpha(b), 11 + 5);
  // A translucent colour is blended once, also at the joint.
  b.Clear(0);
  PolylinePlain(b, Pts({{2, 2}, {8, 2}, {8, 8}}), 0x80FFFFFF, true);
  EXPECT_EQ(b.Pixel(8, 2), 0x80FFFFFFu);
  EXPECT_EQ(b.Pixel(2, 2), 0x80FFFFFFu);
}

TEST(Polygons, AntiAliasedLinesShareCoverageBetweenNeighbours) {
  TBitmap32 b;
  b.SetSize(20, 20);
  b.CombineMode = cmMerge;
  PolylineAA(b, Pts({{2, 10}, {12, 10}}), 0xFF0000FF, false, false);
  EXPECT_EQ(b.Pixel(5, 10), 0xFF0000FFu);  // a line at y = 10 covers row 10 fully
  EXPECT_EQ(b.Pixel(5, 9), 0u);
  b.Clear(0);
  PolylineAA(b, Pts({{2, 10.5}, {12, 10.5}}), 0xFF0000FF, false, true);
  EXPECT_NEAR(AlphaComponent(b.Pixel(5, 10)), 128, 2);
  EXPECT_NEAR(AlphaComponent(b.Pixel(5, 11)), 128, 2);
  b.Clear(0);
  // Without sub-pixel precision the vertices are rounded first: 10.5 rounds down to 10.
  PolylineAA(b, Pts({{2, 10.5}, {12, 10.5}}), 0xFF0000FF, false, false);
  EXPECT_EQ(b.Pixel(5, 10), 0xFF0000FFu);
}

TEST(Polygons, FillRulesDifferOnOverlaps) {
  // Two overlapping squares drawn the same way round: the overlap has winding 2.
  const TArrayOfFixedPoint pts = Pts({{1, 1}, {11, 1}, {11, 11}, {1, 11}, {1, 1},
                                      {6, 6}, {16, 6}, {16, 16}, {6, 16}, {6, 6}});
  TBitmap32 alt, wind;
  alt.SetSize(20, 20);
  wind.SetSize(20, 20);
  PolygonPlain(alt, pts, 0xFF00FF00, pfAlternate);
  PolygonPlain(wind, pts, 0xFF00FF00, pfWinding);
  EXPECT_EQ(alt.Pixel(8, 8), 0u);
  EXPECT_EQ(wind.Pixel(8, 8), 0xFF00FF00u);
  EXPECT_EQ(alt.Pixel(3, 3), 0xFF00FF00u);
  EXPECT_EQ(alt.Pixel(14, 14), 0xFF00FF00u);
  // Pixel centres on the left and top edges are inside, on the right and bottom edges outside.
  TBitmap32 sq;
  sq.SetSize(20, 20);
  PolygonPlain(sq, Pts({{2, 2}, {6, 2}, {6, 6}, {2, 6}}), 0xFF000000, pfAlternate);
  EXPECT_EQ(CountAlpha(sq), 16);
}

TEST(Polygons, AntiAliasedFillsCountEightByEightSamples) {
  TBitmap32 b;
  b.SetSize(10, 10);
  // A square whose edges run through pixel centres: edge pixels are half covered, corners a quarter.
  PolygonAA(b, Pts({{2, 2}, {6, 2}, {6, 6}, {2, 6}}), 0xFFFFFFFF, pfAlternate, 8);
  EXPECT_EQ(b.Pixel(4, 4), 0xFFFFFFFFu);
  EXPECT_NEAR(AlphaComponent(b.Pixel(2, 4)), 128, 1);
  EXPECT_NEAR(AlphaComponent(b.Pixel(6, 4)), 128, 1);
  EXPECT_NEAR(AlphaComponent(b.Pixel(2, 2)), 64, 1);
  EXPECT_EQ(b.Pixel(7, 4), 0u);
}

TEST(Polygons, FarAwayVerticesCostOnlyTheBitmapsArea) {
  TBitmap32 b;
  b.SetSize(50, 50);
  const auto start = std::chrono::steady_clock::now();
  const TArrayOfFixedPoint far = Pts({{-30000, -30000}, {30000, 10}, {25, 30000}});
  PolygonAA(b, far, 0xFFFFFFFF, pfWinding, 8);
  PolylineAA(b, far, 0xFFFFFFFF, true, true);
  PolylinePlain(b, far, 0xFFFFFFFF, true);
  EXPECT_GT(CountAlpha(b), 0);
  // Degenerate input draws at most a point and never fails.
  PolygonAA(b, {}, 0xFFFFFFFF, pfWinding, 8);
  PolylineAA(b, Pts({{3, 3}}), 0xFFFFFFFF, true, true);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// Each routine tells the pixels it may have changed: every pixel that differs afterwards lies in
// them, for outlines and fills of random figures over a bitmap that already holds a picture; an
// outline across a large bitmap tells a band along its sides, not its box.
TEST(Polygons, TheWrittenPixelsHoldEveryChange) {
  uint32_t seed = 5;
  auto rnd = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  TBitmap32 before;
  before.SetSize(90, 70);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 90; ++x) before.SetPixel(x, y, rnd(3) ? 0 : 0x80000000u | rnd(0xFFFFFF));
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    TArrayOfFixedPoint pts;
    for (int n = 1 + int(rnd(6)); n > 0; --n)
      pts.push_back(TFixedPoint{TFixed(int(rnd(130 << 16)) - (20 << 16)), TFixed(int(rnd(110 << 16)) - (20 << 16))});
    TBitmap32 b;
    b.Assign(before);
    b.CombineMode = rnd(2) ? cmMerge : cmBlend;
    const TColor32 color = (rnd(2) ? 0xFF000000u : 0x70000000u) | rnd(0xFFFFFF);
    TRowSpans written;
    switch (rnd(5)) {
      case 0: PolylinePlain(b, pts, color, rnd(2), &written); break;
      case 1: PolylineAA(b, pts, color, rnd(2), false, &written); break;
      case 2: PolylineAA(b, pts, color, rnd(2), true, &written); break;
      case 3: PolygonPlain(b, pts, color, pfAlternate, &written); break;
      default: PolygonAA(b, pts, color, pfWinding, 4, &written); break;
    }
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < 90; ++x)
        if (b.Pixel(x, y) != before.Pixel(x, y))
          ASSERT_TRUE(written.Contains(TRowSpans(TRect{x, y, x + 1, y + 1}))) << x << "," << y;
  }

  TBitmap32 large;
  large.SetSize(3000, 2000);
  TRowSpans written;
  PolylineAA(large, Pts({{10, 1990}, {1500, 5}, {2990, 1990}}), 0xFFFF0000, true, false, &written);
  EXPECT_EQ(written.Bounds(), (TRect{10, 5, 2991, 1991}));
  EXPECT_LT(written.Area(), 4 * 6000);  // about two pixels across each side
}
