// The compass's figure drawn on the part of the window it covers: the part is placed where the
// whole square would lie, shows exactly the whole square's pixels there, and figures far larger
// than the fixed-point range of the drawing routines are still drawn where they cross it.
#include <gtest/gtest.h>

#include <cmath>

#include "compass/FigureDrawing.h"
#include "framework/mainwindow/ToolMainMath.h"

using namespace Compass;

namespace {

constexpr TColor32 kColour = 0xFF20A040u, kClear = 0x0020A040u;

// The whole square's picture as the figure has always been drawn: a bitmap of the square's size
// cleared to the colour with alpha 0, then the ellipse of (1, 1, Round(2R) + 1, Round(2R) + 1) or
// the closed polygon through the corners.
void DrawWhole(TBitmap32Ex &bm, float M, float R, float angle, const TFigure &f, int32_t flags) {
  const int64_t side = ToolMath::RoundHalfEven(2.0L * R);
  bm.SetSize(side + 4, side + 4);
  bm.Clear(kClear);
  if (f.Shape == 0) {
    bm.Ellipse(TFixedRect{FixedOne, FixedOne, TFixed((side + 1) * FixedOne), TFixed((side + 1) * FixedOne)},
               kColour, flags);
    return;
  }
  TArrayOfFixedPoint points;
  for (const TPixel64 &c : PolygonCorners(M, R, angle, f))
    points.push_back(TFixedPoint{TFixed(c.X * FixedOne), TFixed(c.Y * FixedOne)});
  bm.DrawPolyOffset(points, kColour, flags, true, 0);
}

TEST(CompassFigureDrawing, TheSquareIsPlacedWhereTheWindowShowsIt) {
  struct Row {
    const char *name;
    int64_t x, y;
    float R;
    TRect shown;
    int64_t dx, dy;
  };
  // A 400 x 300 window; the needle at (x, y) is the square's pixel (Round(R) + 1, Round(R) + 1).
  const Row rows[] = {
      {"wholly inside", 200, 150, 100, {99, 49, 303, 253}, 0, 0},
      {"off the top-left corner", 50, 20, 100, {0, 0, 153, 123}, 51, 81},
      {"larger than the window", 200, 150, 5000, {0, 0, 400, 300}, 4801, 4851},
      {"beside the window", -500, 150, 100, {}, 0, 0},
      {"far beyond 32 bits", int64_t(1) << 40, 150, 1e6f, {}, 0, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    const TFigurePlace p = PlaceFigure(r.x, r.y, r.R, 400, 300);
    EXPECT_EQ(p.Side, ToolMath::RoundHalfEven(2.0L * r.R) + 4);
    EXPECT_EQ(p.Shown, r.shown);
    if (!r.shown.IsEmpty()) {
      EXPECT_EQ(p.DX(), r.dx);
      EXPECT_EQ(p.DY(), r.dy);
    }
  }
}

TEST(CompassFigureDrawing, ThePartShowsTheWholeSquaresPixelsAndSaysWhatItTouched) {
  struct Row {
    const char *name;
    float M, angle;
    TFigure figure;
    int32_t flags;
  };
  const Row rows[] = {
      {"circle, anti-aliased", 100, 0, {0, 0}, 1},
      {"circle, plain", 100, 0, {0, 0}, 0},
      {"pentagon around, turned", 100, 23, {5, 0}, 1},
      {"triangle inside, plain", 100, 200, {3, 1}, 0},
  };
  // The window shows the part from (37, 12) on, 120 x 170 pixels: the figure crosses two of its
  // sides.
  const int64_t dx = 37, dy = 12;
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    const float R = DrawnRadius(r.M, r.figure);
    TBitmap32Ex whole, part;
    DrawWhole(whole, r.M, R, r.angle, r.figure, r.flags);
    part.SetSize(120, 170);
    part.Clear(kClear);
    const TRowSpans touched = DrawFigure(part, dx, dy, r.M, R, r.angle, r.figure, kColour, r.flags);
    int drawn = 0, outside = 0, differ = 0;
    for (int y = 0; y < part.Height(); ++y)
      for (int x = 0; x < part.Width(); ++x) {
        const TColor32 p = part.Pixel(x, y);
        const TColor32 w = (x + dx < whole.Width() && y + dy < whole.Height())
                               ? whole.Pixel(int32_t(x + dx), int32_t(y + dy))
                               : kClear;
        if (p != w) ++differ;
        if (p != kClear) {
          ++drawn;
          if (!touched.Contains(TRowSpans(TRect{x, y, x + 1, y + 1}))) ++outside;
        }
      }
    EXPECT_GT(drawn, 30);
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(outside, 0);
    // What it says it touched runs along the outline: not the figure's inside.
    EXPECT_LT(touched.Area(), 8 * drawn);
  }
}

TEST(CompassFigureDrawing, NothingIsDrawnWhereTheOutlineMissesThePicture) {
  // The picture lies wholly inside the figure (a window inside a wide circle or triangle), or
  // wholly outside it.
  struct Row {
    const char *name;
    int64_t dx, dy;
    float M;
    TFigure figure;
  };
  const Row rows[] = {
      {"inside a wide circle", 4000, 4000, 4606, {0, 0}},
      {"inside a wide triangle", 9000, 9000, 4606, {3, 0}},
      {"beside a small circle", 300, 0, 50, {0, 0}},
      {"beside a small square", 0, 300, 50, {4, 1}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    TBitmap32Ex bm;
    bm.SetSize(200, 100);
    bm.Clear(kClear);
    int changes = 0;
    bm.OnChange = [&] { ++changes; };
    const float R = DrawnRadius(r.M, r.figure);
    EXPECT_TRUE(DrawFigure(bm, r.dx, r.dy, r.M, R, 0, r.figure, kColour, 1).IsEmpty());
    EXPECT_EQ(changes, 0);
  }
}

TEST(CompassFigureDrawing, FiguresBeyondTheFixedPointRangeAreDrawnWhereTheyCross) {
  // 100 x 100 pictures on figures whose squares are far wider than the 16.16 range: the left of
  // a circle of radius 40000 (its square 80004 px wide), 1000 px above its leftmost point; and
  // the right side of a square drawn around a circle of 100000 px (its corners 141421 px from
  // the needle), 50000 px above the side's middle.
  struct Row {
    const char *name;
    float M;
    TFigure figure;
    int64_t dx, dy;
    long double centreRow, radius;  // the circle's centre row in the picture; 0 for a straight side
  };
  const int64_t circleMiddle = 40000 + 1, squareCentre = 141421 + 1;
  const Row rows[] = {
      {"circle", 40000, {0, 0}, 1 - 50, circleMiddle - 1050, 1050, 40000},
      {"square", 100000, {4, 0}, squareCentre + 100000 - 50, squareCentre - 50000, 0, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    TBitmap32Ex bm;
    bm.SetSize(100, 100);
    bm.Clear(kClear);
    const TRowSpans touched =
        DrawFigure(bm, r.dx, r.dy, r.M, DrawnRadius(r.M, r.figure), 0, r.figure, kColour, 0);
    EXPECT_FALSE(touched.IsEmpty());
    for (int y = 0; y < 100; ++y) {
      SCOPED_TRACE(y);
      // Where the outline crosses the row: the circle's left edge at x 50, or the side at 50.
      const long double dy = y - r.centreRow;
      const long double at =
          r.radius > 0 ? 50 + r.radius - std::sqrt(r.radius * r.radius - dy * dy) : 50;
      int first = -1, last = -1;
      for (int x = 0; x < 100; ++x)
        if (bm.Pixel(x, y) == kColour) {
          if (first < 0) first = x;
          last = x;
        }
      EXPECT_GE(first, at - 2);
      EXPECT_LE(last, at + 2);
      EXPECT_GE(last, first);
    }
  }
}

}  // namespace
