#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "framework/gfx/G32_Interface.h"

namespace {

constexpr int32_t kOne = FixedOne;
constexpr int64_t kTolerance = int64_t(BezierTolerance) * FixedOne;

// Whole pixels in fixed point.
TFixedPoint Px(int32_t x, int32_t y) { return TFixedPoint{x * kOne, y * kOne}; }

int Visible(const TBitmap32 &b) {
  int n = 0;
  for (int i = 0; i < b.Width() * b.Height(); ++i) n += (b.Bits()[i] >> 24) != 0;
  return n;
}

// What PolyBezier hands to DrawPoly: every third entry of the flattened chain.
TArrayOfFixedPoint DrawnPolyline() {
  TArrayOfFixedPoint line;
  for (int32_t i = 0; i < PointCount; i += 3) line.push_back(PointBuffer[size_t(i)]);
  return line;
}

TArrayOfFixedPoint Flattened() {
  return TArrayOfFixedPoint(PointBuffer.begin(), PointBuffer.begin() + PointCount);
}

// A zig-zag chain of n points, one pixel apart: every segment is flat enough at once.
TArrayOfFixedPoint ZigZag(int n) {
  TArrayOfFixedPoint pts;
  for (int j = 0; j < n; ++j) pts.push_back(Px(5 + j, 5 + j % 2));
  return pts;
}

const TFixedRect kNoCull{};
constexpr TFixed kMin = INT32_MIN, kMax = INT32_MAX;

}  // namespace

TEST(Bezier, FixedPointHelpersAreExactForEveryThirtyTwoBitValue) {
  struct Mid {
    const char *name;
    TFixedPoint a, b, mid;
  } mids[] = {
      {"halves truncate toward zero", {-3, 3}, {0, 0}, {-1, 1}},
      {"largest values", {kMax, kMax}, {kMax, kMax - 2}, {kMax, kMax - 1}},
      {"opposite extremes", {kMin, kMax}, {kMax, kMin}, {0, 0}},
      {"smallest values", {kMin, kMin}, {kMin, kMin}, {kMin, kMin}},
  };
  for (const Mid &m : mids) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(MidPoint(m.a, m.b), m.mid);
  }
  EXPECT_EQ(ManhattanDistance({1, 2}, {-4, 12}), 15);
  EXPECT_EQ(ManhattanDistance({kMin, kMin}, {kMax, kMax}), 2 * (int64_t(UINT32_MAX)));
  EXPECT_EQ(ControlPolygonLength({kMin, 0}, {kMax, 0}, {kMin, 0}, {kMax, 0}), 3 * int64_t(UINT32_MAX));
  EXPECT_EQ(FixedPointOf(-7, 9), (TFixedPoint{-7, 9}));

  EXPECT_EQ(RectToFixed(TRect{1, -2, 30, 40}), (TFixedRect{kOne, -2 * kOne, 30 * kOne, 40 * kOne}));
  EXPECT_EQ(RectToFixed(TRect{-40000, 0, 40000, 0}), (TFixedRect{kMin, 0, kMax, 0}));
  EXPECT_TRUE(IsEmptyFixedRect(TFixedRect{}));
  EXPECT_FALSE(IsEmptyFixedRect(TFixedRect{0, 0, 0, 1}));

  const TFixedRect r{0, 0, 10, 10};
  struct Code {
    const char *name;
    TFixedPoint p;
    int code;
  } codes[] = {
      {"inside", {5, 5}, 4},        {"on the right border", {10, 5}, 4},
      {"on the top-left corner", {0, 0}, 4},
      {"right", {11, 5}, 1},        {"below", {5, 11}, 3},
      {"left", {-1, 5}, 0},         {"above", {5, -1}, 2},
      {"right and below: right", {11, 11}, 1},
      {"left and below: below", {-1, 11}, 3},
      {"left and above: left", {-1, -1}, 0},
  };
  for (const Code &c : codes) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Outcode(c.p, r), c.code);
  }
  EXPECT_TRUE(AllOutsideOneSide({}, r));
  EXPECT_TRUE(AllOutsideOneSide({{11, 0}, {20, 20}, {kMax, -5}}, r));
  EXPECT_FALSE(AllOutsideOneSide({{11, 0}, {20, 20}, {5, 5}}, r));
  EXPECT_FALSE(AllOutsideOneSide({{5, 5}}, r));
  EXPECT_FALSE(AllOutsideOneSide({{11, 0}, {5, -1}}, r));  // right, then above
  EXPECT_TRUE(FourOutsideOneSide({5, -1}, {0, -9}, {10, -1}, {10, kMin}, r));
  EXPECT_FALSE(FourOutsideOneSide({5, -1}, {0, -9}, {10, -1}, {-1, -1}, r));
  EXPECT_FALSE(FourOutsideOneSide({5, 5}, {5, 5}, {5, 5}, {5, 5}, r));
}

TEST(Bezier, OnlyChainsOfOnePlusThreeKPointsAreDrawn) {
  struct Row {
    int points;
    bool drawn;
  } rows[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, true},
              {5, false}, {6, false}, {7, true},  {13, true}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.points);
    TBitmap32Ex b;
    b.SetSize(40, 40);
    PointCount = -1;  // untouched unless the chain is flattened
    b.PolyBezier(ZigZag(row.points), clBlack32, 0, false, 0);
    EXPECT_EQ(Visible(b) > 0, row.drawn);
    if (!row.drawn) {
      EXPECT_EQ(PointCount, -1);
      continue;
    }
    // Each segment is split once at its middle, and both halves are flat enough: the polyline
    // runs through the start, the middle and the end of every segment.
    const int segments = (row.points - 1) / 3;
    EXPECT_EQ(PointCount, 1 + 6 * segments);
    const TArrayOfFixedPoint line = DrawnPolyline();
    ASSERT_EQ(line.size(), size_t(1 + 2 * segments));
    for (int s = 0; s <= segments; ++s) EXPECT_EQ(line[size_t(2 * s)], ZigZag(row.points)[size_t(3 * s)]);
  }
}

TEST(Bezier, PiecesAreSplitUntilTheirControlPolygonIsWithinTheTolerance) {
  // p0 = p1 = p2 and p3 64 px away: the first half of the first split is (p0, p0, p0, f) with
  // f exactly 8 px from p0, so it is accepted; 8 units more and it is split again.
  const TFixedPoint p0 = Px(2, 5);
  for (int32_t extra : {0, 8}) {
    SCOPED_TRACE(extra);
    TFixedPoint p3 = Px(66, 5);
    p3.X += extra;
    FlattenBezier({p0, p0, p0, p3}, kTolerance, kNoCull);
    if (extra == 0)
      EXPECT_EQ(PointBuffer[3], Px(10, 5));
    else
      EXPECT_EQ(PointBuffer[3], Px(3, 5));  // (p0, p0, p0, f) split once more
    EXPECT_EQ(PointBuffer[size_t(PointCount - 1)], p3);
  }

  // A segment whose ends coincide with their control points is a straight line, however long.
  FlattenBezier({Px(0, 0), Px(0, 0), Px(300, 200), Px(300, 200)}, kTolerance, kNoCull);
  EXPECT_EQ(Flattened(), (TArrayOfFixedPoint{Px(0, 0), Px(0, 0), Px(300, 200), Px(300, 200)}));

  // A curved chain: every accepted piece (previous end, two controls, end) is within the
  // tolerance, its ends lie in curve order, and the chain's own end points are kept.
  const TArrayOfFixedPoint chain = {Px(0, 0), Px(100, 0), Px(100, 100), Px(0, 100),
                                    Px(-50, 50), Px(-50, 0), Px(0, 0)};
  FlattenBezier(chain, kTolerance, kNoCull);
  ASSERT_EQ((PointCount - 1) % 3, 0);
  EXPECT_GT(PointCount, 40);
  for (int32_t i = 0; i + 3 < PointCount; i += 3)
    ASSERT_LE(ControlPolygonLength(PointBuffer[i], PointBuffer[i + 1], PointBuffer[i + 2],
                                   PointBuffer[i + 3]),
              kTolerance)
        << i;
  const TArrayOfFixedPoint line = DrawnPolyline();
  EXPECT_NE(std::find(line.begin(), line.end(), Px(0, 100)), line.end());
  EXPECT_EQ(line.back(), Px(0, 0));
  // A tolerance below a pixel counts as a pixel, so that the splitting ends.
  FlattenBezier(chain, MinBezierTolerance, kNoCull);
  const TArrayOfFixedPoint fine = Flattened();
  for (int64_t t : {int64_t(0), int64_t(-5), int64_t(100)}) {
    FlattenBezier(chain, t, kNoCull);
    EXPECT_EQ(Flattened(), fine) << t;
  }
}

TEST(Bezier, ChainsAndPiecesBeyondOneSideOfTheBitmapAreNotSplit) {
  struct Row {
    const char *name;
    TArrayOfFixedPoint chain;
    bool flattened, drawn;
  } rows[] = {
      {"wholly right", {Px(41, 5), Px(90, 30), Px(60, 80), Px(45, 39)}, false, false},
      {"one point on the right border", {Px(40, 5), Px(90, 30), Px(60, 80), Px(45, 39)}, true, false},
      {"one point inside", {Px(10, 10), Px(90, 30), Px(60, 80), Px(45, 39)}, true, true},
      {"right and below, but not one side", {Px(50, 10), Px(90, 90), Px(90, 90), Px(10, 50)}, true, false},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    TBitmap32Ex b;
    b.SetSize(40, 40);
    PointCount = -1;
    b.PolyBezier(row.chain, clBlack32, 1, false, 0);
    EXPECT_EQ(PointCount != -1, row.flattened);
    EXPECT_EQ(Visible(b) > 0, row.drawn);
  }

  // A segment wholly above the bitmap is taken as one straight piece; without a rectangle it is
  // split like any other.
  // (Above means within the bitmap's columns: left of it counts first.)
  const TArrayOfFixedPoint inside = {Px(5, 5), Px(30, 5), Px(30, 30), Px(5, -2)};
  TArrayOfFixedPoint both = inside;
  for (TFixedPoint p : {Px(20, -300), Px(35, -400), Px(10, -1)}) both.push_back(p);
  const TFixedRect r = RectToFixed(TRect{0, 0, 40, 40});
  FlattenBezier(inside, kTolerance, r);
  const int32_t alone = PointCount;
  FlattenBezier(both, kTolerance, r);
  EXPECT_EQ(PointCount, alone + 3);
  FlattenBezier(both, kTolerance, kNoCull);
  EXPECT_GT(PointCount, alone + 30);
}

TEST(Bezier, PointBufferGrowsBy512AndKeepsItsLength) {
  TBitmap32Ex b;
  b.SetSize(2000, 2000);
  b.Ellipse(RectToFixed(TRect{0, 0, 1999, 1999}), clBlack32, 0);
  EXPECT_GT(PointCount, 1000);
  const size_t grown = PointBuffer.size();
  EXPECT_GE(grown, size_t(PointCount));
  EXPECT_GT(grown, 512u);
  EXPECT_EQ(grown % 512, 0u);
  b.PolyBezier(ZigZag(4), clBlack32, 0, false, 0);
  EXPECT_EQ(PointCount, 7);
  EXPECT_EQ(PointBuffer.size(), grown);
}

TEST(Bezier, EllipseChainOfFourQuarters) {
  // 200 x 100 px from (10, 20): arms Trunc(200 * 65536 * 0.2753905) = 3609598 (about 55.08 px)
  // horizontally and Trunc(100 * 65536 * 0.2753905) = 1804799 vertically.
  const TFixedRect r = RectToFixed(TRect{10, 20, 210, 120});
  const TFixed l = 655360, t = 1310720, rt = 13762560, b = 7864320, cx = 7208960, cy = 4587520;
  const TFixed dx = 3609598, dy = 1804799;
  const TArrayOfFixedPoint expected = {
      {l, cy},  {l, cy - dy},  {cx - dx, t}, {cx, t},      {cx + dx, t},  {rt, cy - dy}, {rt, cy},
      {rt, cy + dy}, {cx + dx, b}, {cx, b}, {cx - dx, b}, {l, cy + dy},  {l, cy}};
  EXPECT_EQ(EllipseBezierPoints(r), expected);
  // The centre of an odd-sized rectangle truncates toward zero; a rectangle across the whole
  // 32-bit range keeps its arms in range.
  const TArrayOfFixedPoint odd = EllipseBezierPoints(TFixedRect{-3, -3, 0, 0});
  EXPECT_EQ(odd[3], (TFixedPoint{-1, -3}));
  const TArrayOfFixedPoint all = EllipseBezierPoints(TFixedRect{kMin, kMin, kMax, kMax});
  EXPECT_EQ(all[4], (TFixedPoint{1182793190, kMin}));
  EXPECT_EQ(all[2], (TFixedPoint{-1182793190, kMin}));
}

TEST(Bezier, EllipseDrawsAClosedOutlineThroughTheMiddlesOfTheSides) {
  struct Row {
    const char *name;
    TRect rect;
    int32_t flags;
  } rows[] = {{"circle, plain", {2, 2, 62, 62}, 0},
              {"circle, anti-aliased", {2, 2, 62, 62}, 1},
              {"wide ellipse, plain", {2, 17, 62, 47}, 0}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    TBitmap32Ex bm;
    bm.SetSize(64, 64);
    bm.CombineMode = cmMerge;
    bm.Ellipse(RectToFixed(row.rect), 0xFF3060C0, row.flags);
    const double cx = (row.rect.Left + row.rect.Right) / 2.0, cy = (row.rect.Top + row.rect.Bottom) / 2.0;
    const double ax = (row.rect.Right - row.rect.Left) / 2.0, ay = (row.rect.Bottom - row.rect.Top) / 2.0;
    // Drawn pixels lie on the ellipse, within about a pixel, in the colour (opaque unless
    // anti-aliased) and span exactly the rectangle.
    int minX = 64, maxX = -1, minY = 64, maxY = -1, partial = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const TColor32 c = bm.Pixel(x, y);
        if ((c >> 24) == 0) continue;
        EXPECT_EQ(c & 0xFFFFFFu, 0x3060C0u);
        partial += (c >> 24) != 255;
        const double ex = (x - cx) / ax, ey = (y - cy) / ay;
        const double off = (std::sqrt(ex * ex + ey * ey) - 1.0) * std::min(ax, ay);
        EXPECT_LT(std::abs(off), 1.5) << x << "," << y;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    EXPECT_EQ(row.flags == 1, partial > 0);
    EXPECT_EQ(minX, row.rect.Left);
    EXPECT_EQ(maxX, row.rect.Right);
    EXPECT_EQ(minY, row.rect.Top);
    EXPECT_EQ(maxY, row.rect.Bottom);
    // Closed: every direction finds the outline next to the ideal point.
    for (int k = 0; k < 720; ++k) {
      const double a = k * M_PI / 360.0;
      const int x = int(std::lround(cx + ax * std::cos(a))), y = int(std::lround(cy + ay * std::sin(a)));
      bool hit = false;
      for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) hit = hit || (bm.PixelS(x + i, y + j) >> 24) != 0;
      ASSERT_TRUE(hit) << "gap at " << k / 2.0 << " degrees";
    }
    EXPECT_EQ(bm.Pixel(int(cx), int(cy)), 0u);
  }
}

TEST(Bezier, OffsetVariantShiftsTheCallersPointsAndSaturates) {
  const TArrayOfFixedPoint chain = {Px(10, 10), Px(40, 0), Px(40, 40), Px(10, 30)};
  TBitmap32Ex shifted, plain;
  shifted.SetSize(40, 40);
  plain.SetSize(40, 40);
  shifted.OffsetX = 3 * kOne;
  shifted.OffsetY = -2 * kOne;
  TArrayOfFixedPoint pts = chain;
  shifted.PolyBezierOffset(pts, clBlack32, 0, true, 0);
  TArrayOfFixedPoint moved = chain;
  for (TFixedPoint &p : moved) p = TFixedPoint{p.X - 3 * kOne, p.Y + 2 * kOne};
  EXPECT_EQ(pts, moved);  // the list keeps the shifted points
  plain.PolyBezier(moved, clBlack32, 0, true, 0);
  EXPECT_GT(Visible(plain), 0);
  EXPECT_TRUE(std::equal(plain.Bits(), plain.Bits() + 1600, shifted.Bits()));

  TBitmap32Ex edge;
  edge.SetSize(4, 4);
  edge.OffsetX = kOne;
  edge.OffsetY = -kOne;
  TArrayOfFixedPoint far = {{kMin + 5, kMax - 5}, {0, 0}, {0, 0}, {0, 0}};
  edge.PolyBezierOffset(far, clBlack32, 0, false, 0);
  EXPECT_EQ(far[0], (TFixedPoint{kMin, kMax}));
  EXPECT_EQ(far[1], (TFixedPoint{-kOne, kOne}));
}

TEST(Bezier, LargeCoordinatesGiveTheSameCurveMoved) {
  // Near 2^30 the sums of two coordinates pass 2^31; the flattening must still be exact, so the
  // chain moved by (2^30, 2^30) flattens into the same points moved. (Positive coordinates, so
  // that truncating the midpoints toward zero rounds the same way in both.)
  const TArrayOfFixedPoint chain = {Px(100, 50), Px(220, 10), Px(260, 140), Px(120, 150),
                                    Px(40, 160), Px(20, 80), Px(103, 57)};
  FlattenBezier(chain, kTolerance, kNoCull);
  const TArrayOfFixedPoint small = Flattened();
  const TFixed t = TFixed(1) << 30;
  TArrayOfFixedPoint far = chain;
  for (TFixedPoint &p : far) p = TFixedPoint{p.X + t, p.Y + t};
  FlattenBezier(far, kTolerance, kNoCull);
  ASSERT_EQ(size_t(PointCount), small.size());
  for (size_t i = 0; i < small.size(); ++i)
    ASSERT_EQ(PointBuffer[i], (TFixedPoint{small[i].X + t, small[i].Y + t})) << i;
}

TEST(Bezier, AnyThirtyTwoBitInputEndsWithBoundedWork) {
  const TArrayOfFixedPoint corners = {{kMin, kMin}, {kMax, kMin}, {kMax, kMax}, {kMin, kMax}};
  TBitmap32Ex b;
  b.SetSize(64, 64);
  // Far around the bitmap: culled, nothing drawn, little work.
  b.PolyBezier(corners, clBlack32, 1, true, 0);
  EXPECT_EQ(Visible(b), 0);
  EXPECT_LT(PointCount, 2000);
  b.Ellipse(TFixedRect{kMin, kMin, kMax, kMax}, clBlack32, 3);
  EXPECT_EQ(Visible(b), 0);
  EXPECT_LT(PointCount, 2000);
  // The same without culling: split all the way, and still ends at the chain's end.
  FlattenBezier(corners, kTolerance, kNoCull);
  EXPECT_LE(size_t(PointCount), MaxPointBufferLength);
  EXPECT_EQ(PointBuffer[size_t(PointCount - 1)], corners[3]);
  // A long chain of such segments reaches the buffer's limit: from there pieces are taken
  // straight, and every segment's end is still on the polyline, in order.
  TArrayOfFixedPoint chain = {corners[0]};
  for (int s = 0; s < 40; ++s)
    for (int k = 1; k <= 3; ++k) chain.push_back(corners[size_t((s + k) % 4)]);
  FlattenBezier(chain, kTolerance, kNoCull);
  EXPECT_LE(PointBuffer.size(), MaxPointBufferLength);
  EXPECT_GT(size_t(PointCount), MaxPointBufferLength / 2 - 8);
  const TArrayOfFixedPoint line = DrawnPolyline();
  size_t at = 0;
  for (size_t s = 3; s < chain.size(); s += 3) {
    while (at < line.size() && !(line[at] == chain[s])) ++at;
    ASSERT_LT(at, line.size()) << "segment " << s / 3 << " lost its end";
    ++at;
  }
  EXPECT_EQ(line.back(), chain.back());
}
