/*
 * Checks which drawing primitive TBitmap32Ex::DrawPoly picks for each flag value, and how the
 * bitmap keeps its canvas and drawing offset. Pictures are compared as whole 20 x 20 pixel
 * buffers, either with each other or with the same shape drawn by calling the primitives directly.
 * No reference images are stored, so a change inside a primitive moves both sides together, while
 * a change in how flags are dispatched fails. Inequality checks back this up by proving that the
 * chosen shapes do tell the variants apart.
 */
#include <gtest/gtest.h>

#include <functional>

#include "framework/gfx/G32_Interface.h"
#include "platform/gfx/Polygons.h"

namespace {
// The vertices leave room inside a 20 x 20 bitmap, so the offset test can move the shape 2 left
// and 1 down (x from 0 to 15, y from 3 to 18) without clipping.
TArrayOfFixedPoint Triangle() {
  return {FixedPoint(2, 2), FixedPoint(17, 2), FixedPoint(5, 17)};
}
// A fingerprint of the picture that DrawPoly draws for `flags`.
std::vector<TColor32> Draw(int flags, bool closed = false) {
  TBitmap32Ex b;
  b.SetSize(20, 20);
  b.CombineMode = cmMerge;
  TArrayOfFixedPoint pts = Triangle();
  // Half of a 16.16 fixed-point unit, which moves the vertex from x = 17 to 17.5.
  pts[1].X += 32768;  // a sub-pixel vertex tells the sub-pixel variants apart
  b.DrawPoly(pts, 0xFF204080, flags, closed, 0);
  // Copies all 20 * 20 = 400 pixels, because the bitmap is destroyed on return.
  return std::vector<TColor32>(b.Bits(), b.Bits() + 400);
}
// Counts pixels whose alpha byte is not zero, so a faint anti-aliased edge pixel counts as much as
// an opaque one.
int Visible(const std::vector<TColor32> &p) {
  int n = 0;
  for (TColor32 c : p) n += (c >> 24) != 0;
  return n;
}
}  // namespace

TEST(Bitmap32Ex, StartsWithItsDefaults) {
  TBitmap32Ex b;
  EXPECT_EQ(b.OffsetX, 0);
  EXPECT_EQ(b.OffsetY, 0);
  EXPECT_EQ(b.Font.Name, "Tahoma");
  EXPECT_EQ(b.Font.Size(), 24);
  EXPECT_EQ(b.Font.Style, fsBold);
  EXPECT_EQ(b.Font.Color, 0);
  EXPECT_EQ(b.Canvas()->Handle(), b.Handle());
  b.SetSize(8, 8);
  b.Canvas()->SetPixels(3, 3, 0x0000FF);
  b.SetSize(16, 16);
  EXPECT_EQ(b.Canvas()->Handle(), b.Handle());
  b.Canvas()->BrushColor = 0x00FF00;
  b.Canvas()->FillRect(TRect{0, 0, 16, 16});
  // This pixel lies outside the earlier 8 x 8 size, so a canvas still bound to the old bitmap
  // could not have painted it.
  EXPECT_EQ(b.Pixel(15, 15), 0xFF00FF00u);  // the canvas draws on the resized bitmap
  EXPECT_EQ(PointBuffer.size(), 512u);
  // Any non-zero count would do; it makes the effect of the reset visible.
  PointCount = 7;
  ResetPointBuffer();
  EXPECT_EQ(PointCount, 0);
}

TEST(Bitmap32Ex, FlagsSelectTheDrawingVariant) {
  const auto plainLine = Draw(0), aaLine = Draw(1), subLine = Draw(3);
  const auto plainFill = Draw(4), aaFill = Draw(5), subFill = Draw(7), fillAndOutline = Draw(15);
  EXPECT_EQ(Draw(2), plainLine);   // bit 1 alone is the plain variant
  EXPECT_EQ(Draw(6), plainFill);
  EXPECT_EQ(Draw(16), plainLine);  // higher bits are ignored
  EXPECT_EQ(Draw(7), aaFill);      // 7 is an anti-aliased fill, like 5
  EXPECT_NE(aaLine, plainLine);
  EXPECT_NE(subLine, aaLine);
  EXPECT_NE(aaFill, plainFill);
  EXPECT_NE(fillAndOutline, plainFill);
  EXPECT_GT(Visible(plainFill), Visible(plainLine));
  // Equality is allowed because the outline may fall wholly on pixels that the fill has already
  // covered.
  EXPECT_GE(Visible(fillAndOutline), Visible(plainFill));
  // Closed adds the closing segment to outlines only.
  EXPECT_GT(Visible(Draw(0, true)), Visible(plainLine));
  EXPECT_EQ(Draw(4, true), plainFill);
  (void)subFill;
}

TEST(Bitmap32Ex, EachFlagValueDrawsWithItsOwnPrimitive) {
  // A star (its middle is wound twice) with vertices off the pixel grid: every primitive,
  // sub-pixel choice and fill rule draws it differently.
  const TArrayOfFixedPoint pts = {FixedPoint(10.3, 1.2), FixedPoint(15.6, 17.7), FixedPoint(1.4, 7.3),
                                  FixedPoint(18.7, 7.6), FixedPoint(4.2, 17.4)};
  using Prim = std::function<void(TBitmap32 &)>;
  const TColor32 c = 0xFF204080;
  // Each row pairs the DrawPoly arguments with the direct primitive calls that must give the same
  // pixels.
  const struct {
    int flags;
    bool closed;
    int fillMode;
    Prim reference;
  } rows[] = {
      {0, false, 0, [&](TBitmap32 &b) { PolylinePlain(b, pts, c, false); }},
      {0, true, 0, [&](TBitmap32 &b) { PolylinePlain(b, pts, c, true); }},
      {1, false, 0, [&](TBitmap32 &b) { PolylineAA(b, pts, c, false, false); }},
      {1, true, 0, [&](TBitmap32 &b) { PolylineAA(b, pts, c, true, false); }},
      {3, false, 0, [&](TBitmap32 &b) { PolylineAA(b, pts, c, false, true); }},
      {3, true, 0, [&](TBitmap32 &b) { PolylineAA(b, pts, c, true, true); }},
      {4, false, 0, [&](TBitmap32 &b) { PolygonPlain(b, pts, c, pfAlternate); }},
      {4, false, 1, [&](TBitmap32 &b) { PolygonPlain(b, pts, c, pfWinding); }},
      {5, false, 0, [&](TBitmap32 &b) { PolygonAA(b, pts, c, pfAlternate, 8); }},
      {5, false, 1, [&](TBitmap32 &b) { PolygonAA(b, pts, c, pfWinding, 8); }},
      {7, false, 1, [&](TBitmap32 &b) { PolygonAA(b, pts, c, pfWinding, 8); }},
      {15, false, 0,
       [&](TBitmap32 &b) {
         PolygonPlain(b, pts, c, pfAlternate);
         // Drawn after the fill, since merging makes the order matter. The outline is closed
         // although the row passes closed as false: flags 15 closes it regardless.
         PolylineAA(b, pts, c, true, true);
       }},
      {15, false, 1,
       [&](TBitmap32 &b) {
         PolygonPlain(b, pts, c, pfWinding);
         PolylineAA(b, pts, c, true, true);
       }},
  };
  // Pictures in row order. The checks after the loop use fixed indexes, so inserting or moving a
  // row means renumbering them.
  std::vector<std::vector<TColor32>> seen;
  for (const auto &row : rows) {
    SCOPED_TRACE(testing::Message() << "flags " << row.flags << (row.closed ? " closed" : "")
                                    << " fill mode " << row.fillMode);
    TBitmap32Ex drawn;
    drawn.SetSize(20, 20);
    drawn.CombineMode = cmMerge;
    drawn.DrawPoly(pts, c, row.flags, row.closed, row.fillMode);
    TBitmap32 expected;
    expected.SetSize(20, 20);
    // Size and combine mode match the bitmap under test, leaving the choice of primitive as the
    // difference being measured.
    expected.CombineMode = cmMerge;
    row.reference(expected);
    const std::vector<TColor32> got(drawn.Bits(), drawn.Bits() + 400);
    EXPECT_EQ(got, std::vector<TColor32>(expected.Bits(), expected.Bits() + 400));
    seen.push_back(got);
  }
  // The shape tells the variants apart (else the rows above would prove little).
  EXPECT_NE(seen[2], seen[4]);   // sub-pixel or not
  EXPECT_NE(seen[6], seen[7]);   // alternate or winding
  EXPECT_NE(seen[0], seen[2]);   // aliased or not
  // Aliased against anti-aliased again, this time for fills, both with the alternate rule.
  EXPECT_NE(seen[6], seen[8]);
}

TEST(Bitmap32Ex, DrawPolyOffsetShiftsThePictureButNotThePoints) {
  TBitmap32Ex shifted, moved;
  shifted.SetSize(20, 20);
  moved.SetSize(20, 20);
  TArrayOfFixedPoint pts = Triangle();
  const TArrayOfFixedPoint original = pts;
  // Offsets are subtracted from the points: +2 moves the picture two pixels left and -1 moves it
  // one pixel down, as the manual loop below does.
  shifted.OffsetX = 2 * FixedOne;
  shifted.OffsetY = -FixedOne;
  shifted.DrawPolyOffset(pts, 0xFFFFFFFF, 4, false, 0);
  EXPECT_EQ(pts, original);
  TArrayOfFixedPoint manual = original;
  for (auto &p : manual) {
    p.X -= 2 * FixedOne;
    p.Y += FixedOne;
  }
  moved.DrawPoly(manual, 0xFFFFFFFF, 4, false, 0);
  EXPECT_TRUE(std::equal(shifted.Bits(), shifted.Bits() + 400, moved.Bits()));
  TArrayOfFixedPoint none;
  // An empty list must be accepted, even with a closed outline requested, and stay empty.
  shifted.DrawPolyOffset(none, 0xFFFFFFFF, 1, true, 0);
  EXPECT_TRUE(none.empty());
}
