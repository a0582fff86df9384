#include <gtest/gtest.h>

#include "framework/gfx/G32_Interface.h"

namespace {
TArrayOfFixedPoint Triangle() {
  return {FixedPoint(2, 2), FixedPoint(17, 2), FixedPoint(5, 17)};
}
// A fingerprint of the picture that DrawPoly draws for `flags`.
std::vector<TColor32> Draw(int flags, bool closed = false) {
  TBitmap32Ex b;
  b.SetSize(20, 20);
  b.CombineMode = cmMerge;
  TArrayOfFixedPoint pts = Triangle();
  pts[1].X += 32768;  // a sub-pixel vertex tells the sub-pixel variants apart
  b.DrawPoly(pts, 0xFF204080, flags, closed, 0);
  return std::vector<TColor32>(b.Bits(), b.Bits() + 400);
}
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
  EXPECT_EQ(b.Pixel(15, 15), 0xFF00FF00u);  // the canvas draws on the resized bitmap
  EXPECT_EQ(PointBuffer.size(), 512u);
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
  EXPECT_GE(Visible(fillAndOutline), Visible(plainFill));
  // Closed adds the closing segment to outlines only.
  EXPECT_GT(Visible(Draw(0, true)), Visible(plainLine));
  EXPECT_EQ(Draw(4, true), plainFill);
  (void)subFill;
}

TEST(Bitmap32Ex, DrawPolyOffsetShiftsThePictureButNotThePoints) {
  TBitmap32Ex shifted, moved;
  shifted.SetSize(20, 20);
  moved.SetSize(20, 20);
  TArrayOfFixedPoint pts = Triangle();
  const TArrayOfFixedPoint original = pts;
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
  shifted.DrawPolyOffset(none, 0xFFFFFFFF, 1, true, 0);
  EXPECT_TRUE(none.empty());
}
