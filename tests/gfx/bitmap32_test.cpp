/*
 * Checks TBitmap32 and its colour helpers against exact pixel values worked out by hand. Most
 * cases size a bitmap, clear it to a known colour, run one operation and read back pixels both
 * inside and just outside the area it may touch. Colours are 0xAARRGGBB with straight alpha, so a
 * wrong blend, clip or channel order shows up as a different number.
 */
#include <gtest/gtest.h>

#include "platform/gfx/Bitmap32.h"

TEST(Bitmap32, SetSizeKeepsPixelsOnlyWhenTheSizeIsUnchanged) {
  TBitmap32 b;
  b.SetSize(4, 3);
  EXPECT_EQ(b.Pixel(3, 2), 0u);
  b.Clear(0x80112233);
  b.SetSize(4, 3);
  EXPECT_EQ(b.Pixel(1, 1), 0x80112233u);
  b.SetSize(5, 3);
  EXPECT_EQ(b.Pixel(1, 1), 0u);
  b.SetSize(-7, 3);
  EXPECT_TRUE(b.Empty());
  // The first size has few pixels but one very long side; the second would need 900 million
  // pixels.
  EXPECT_THROW(b.SetSize(40000, 1), EGraphicsError);
  EXPECT_THROW(b.SetSize(30000, 30000), EGraphicsError);
}

TEST(Bitmap32, ChangeNotificationIsBatchedByUpdates) {
  TBitmap32 b;
  int changes = 0;
  b.OnChange = [&] { ++changes; };
  b.SetSize(2, 2);
  b.Clear(1);
  // SetSize and Clear each notify once here; the two changes inside the update below add a single
  // notification, sent by EndUpdate.
  EXPECT_EQ(changes, 2);
  b.BeginUpdate();
  b.Clear(2);
  b.FillRect(0, 0, 1, 1, 3);
  EXPECT_EQ(changes, 2);
  b.EndUpdate();
  EXPECT_EQ(changes, 3);
}

TEST(Bitmap32, MergeIsStraightAlphaOver) {
  struct Case { TColor32 front, back, expected; };
  const Case cases[] = {
      {0xFF102030, 0xFFFFFFFF, 0xFF102030},  // opaque front wins
      {0x00102030, 0x80405060, 0x80405060},  // invisible front keeps the back
      {0x80102030, 0x00FFFFFF, 0x80102030},  // over nothing: the front as it is
      {0x80FF0000, 0xFF0000FF, 0xFF80007F},  // half red over opaque blue
      {0x80FFFFFF, 0x80000000, 0xC0AAAAAA},  // alphas combine: 1 - (1-a)(1-b)
  };
  // Half red over blue: red 255*128/255 = 0x80, blue 255*127/255 = 0x7F. In the last case alpha is
  // 128 + 128 - 64 = 192 (0xC0), and white's share 255*128/192 = 170 (0xAA).
  for (const Case &c : cases) {
    EXPECT_EQ(MergePixel(c.front, c.back), c.expected) << std::hex << c.front << " over " << c.back;
  }
}

TEST(Bitmap32, DrawUsesTheSourceModesAndClipsToBothBitmaps) {
  TBitmap32 src, dst;
  src.SetSize(4, 4);
  src.Clear(0x80FF0000);
  dst.SetSize(4, 4);
  dst.Clear(0xFF0000FF);
  dst.Draw(2, 3, src);  // opaque: copied, alpha included
  EXPECT_EQ(dst.Pixel(2, 3), 0x80FF0000u);
  EXPECT_EQ(dst.Pixel(1, 3), 0xFF0000FFu);
  src.DrawMode = dmBlend;
  src.CombineMode = cmMerge;
  dst.Clear(0xFF0000FF);
  // Source pixel (2, 2) lands on (0, 0), so only the 2 x 2 corner is blended and (2, 2) keeps its
  // blue.
  dst.Draw(-2, -2, src);
  EXPECT_EQ(dst.Pixel(1, 1), 0xFF80007Fu);
  EXPECT_EQ(dst.Pixel(2, 2), 0xFF0000FFu);
  // A source rectangle starting left of the source shifts the picture right.
  src.DrawMode = dmOpaque;
  dst.Clear(0);
  // Column -1 has no source pixel, so target column 0 stays untouched and columns 1 to 3 take
  // source columns 0 to 2.
  dst.Draw(0, 0, TRect{-1, 0, 3, 1}, src);
  EXPECT_EQ(dst.Pixel(0, 0), 0u);
  EXPECT_EQ(dst.Pixel(1, 0), 0x80FF0000u);
  EXPECT_EQ(dst.Pixel(3, 0), 0x80FF0000u);
  // Master alpha scales the blended source.
  src.DrawMode = dmBlend;
  src.MasterAlpha = 0;
  dst.Clear(0x11223344);
  dst.Draw(0, 0, src);
  EXPECT_EQ(dst.Pixel(0, 0), 0x11223344u);
}

TEST(Bitmap32, FillsAreClipped) {
  TBitmap32 b;
  b.SetSize(3, 3);
  b.FillRect(-100, 1, 100000, 2, 0xFF00FF00);
  EXPECT_EQ(b.Pixel(0, 1), 0xFF00FF00u);
  EXPECT_EQ(b.Pixel(2, 1), 0xFF00FF00u);
  EXPECT_EQ(b.Pixel(0, 0), 0u);
  EXPECT_EQ(b.PixelS(-1, 0), 0u);
  b.SetPixelS(5, 5, 1);  // nothing happens
}

TEST(Bitmap32, ResamplerIsChosenByClassName) {
  TBitmap32 b;
  EXPECT_EQ(b.ResamplerClassName(), "TNearestResampler");
  EXPECT_TRUE(b.SetResamplerClassName("TDraftResampler"));
  EXPECT_EQ(b.Resampler(), TResamplerKind::Draft);
  // An unknown name is refused and leaves the earlier choice in force.
  EXPECT_FALSE(b.SetResamplerClassName("TKernelResampler"));
  EXPECT_EQ(b.Resampler(), TResamplerKind::Draft);
}

TEST(Bitmap32, ColourValuesConvertWithRedAndBlueSwapped) {
  // TColor keeps red in its lowest byte: 0x0080FF is red FF, green 80, blue 00. Converting back
  // drops the alpha 0x12.
  EXPECT_EQ(Color32(TColor(0x0080FF)), 0xFFFF8000u);
  EXPECT_EQ(WinColor(0x12FF8000u), TColor(0x0080FF));
  EXPECT_EQ(Color32(TColor(-2147483647 - 1 + 5)), 0xFFFFFFFFu);  // system colour 5 (window)
}

TEST(Bitmap32Text, MissingFacesFallBackAndAliasedTextIsOpaque) {
  TBitmap32 b;
  b.SetSize(120, 40);
  b.Clear(0x00123456);
  b.Font.Name = "Tahoma";
  b.Font.Height = 20;
  const int32_t w = b.TextWidth("12.5");
  EXPECT_GT(w, 10);
  EXPECT_LT(w, 100);
  EXPECT_LE(b.TextHeight("12.5"), 20);
  b.RenderText(2, 0, "12.5", 0, 0xFF00FF00);
  int green = 0, other = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      const TColor32 p = b.Pixel(x, y);
      if (p == 0xFF00FF00u) ++green;
      else if (p != 0x00123456u) ++other;
    }
  EXPECT_GT(green, 20);
  EXPECT_EQ(other, 0);  // no blended edge pixels, and untouched pixels keep their colour
  // Absurd heights are drawn at the largest supported height instead of failing.
  b.Font.Height = 100000;
  EXPECT_GT(b.TextWidth("1"), 0);
  // Nothing is asserted here: text placed far outside the bitmap only has to return.
  b.RenderText(-1000000, -1000000, "x", 1, 0xFF000000);
}
