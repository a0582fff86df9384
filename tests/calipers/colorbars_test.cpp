// A jaw's colour bar without a window: where the pads lie on it, how they are cut, and that the
// bar always has its jaw's size, whatever the skin's numbers.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "calipers/ColorBars.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/os/Prompts.h"

namespace {

constexpr TColor32 kBar = 0xFF20A040, kClear = 0x0020A040, kJaw = 0xFF808080;

// A jaw picture of w x h opaque pixels.
std::unique_ptr<TBitmap32> Jaw(int w, int h) {
  auto b = std::make_unique<TBitmap32>();
  b->SetSize(w, h);
  b->Clear(kJaw);
  return b;
}

// The bar's pixels with the bar colour, as rows of '#' and '.'.
QStringList Filled(const TBitmap32 &bar) {
  QStringList rows;
  for (int y = 0; y < bar.Height(); ++y) {
    QString row;
    for (int x = 0; x < bar.Width(); ++x) row += bar.Pixel(x, y) == kBar ? '#' : '.';
    rows << row;
  }
  return rows;
}

TEST(ColorBar, PadsLieRelativeToTheJawAndAreCutAtItsEdges) {
  const TRect part{10, 20, 16, 24};  // a 6 x 4 jaw at (10, 20) of the skin image
  struct Row {
    const char *name;
    std::vector<TRect> pads;
    QStringList filled;
  };
  const Row rows[] = {
      {"one pad inside", {{11, 21, 13, 23}}, {"......", ".##...", ".##...", "......"}},
      {"reaching beyond every edge", {{0, 0, 100, 100}}, {"######", "######", "######", "######"}},
      {"beyond the right and bottom", {{14, 22, 30, 30}}, {"......", "......", "....##", "....##"}},
      {"wholly outside", {{0, 0, 10, 20}, {16, 24, 20, 30}}, {"......", "......", "......", "......"}},
      {"no width, no height, negative sizes",
       {{12, 21, 12, 23}, {12, 21, 14, 21}, {14, 23, 12, 21}},
       {"......", "......", "......", "......"}},
      {"two pads", {{10, 20, 11, 24}, {15, 20, 16, 24}}, {"#....#", "#....#", "#....#", "#....#"}},
      {"the ends of the 32-bit range",
       {{INT32_MIN, INT32_MIN, INT32_MAX, 21}, {INT32_MAX, 20, INT32_MAX, 24}},
       {"######", "......", "......", "......"}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    TBitmap32 bar;
    Calipers::PaintColorBar(bar, *Jaw(6, 4), part, r.pads, kBar, true);
    EXPECT_EQ(Filled(bar), r.filled);
  }
}

TEST(ColorBar, TheJawsTransparentPixelsAreClearedAndTheRestCarriesTheColourOrNothing) {
  const std::unique_ptr<TBitmap32> owned = Jaw(3, 1);
  TBitmap32 &jaw = *owned;
  jaw.SetPixel(1, 0, 0x00FFFFFF);  // a hole
  jaw.SetPixel(2, 0, 0x01000000);  // barely visible
  const std::vector<TRect> pads = {{0, 0, 2, 1}};  // over the first two pixels
  for (bool clearToColor : {true, false}) {
    SCOPED_TRACE(clearToColor);
    TBitmap32 bar;
    Calipers::PaintColorBar(bar, jaw, TRect{0, 0, 3, 1}, pads, kBar, clearToColor);
    EXPECT_EQ(bar.Pixel(0, 0), kBar);
    EXPECT_EQ(bar.Pixel(1, 0), kClear);  // the hole stays a hole, in the bar's colour
    EXPECT_EQ(bar.Pixel(2, 0), clearToColor ? kClear : 0u);
  }
  // The colour's own alpha plays no part in what the pads show.
  TBitmap32 bar;
  Calipers::PaintColorBar(bar, jaw, TRect{0, 0, 3, 1}, pads, 0x4020A040, true);
  EXPECT_EQ(bar.Pixel(0, 0), 0x4020A040u);
  EXPECT_EQ(bar.Pixel(1, 0), kClear);
}

TEST(ColorBar, TheBarTakesItsJawsPictureSizeNotTheSkinsRectangle) {
  // The jaw's picture is cut with limits of its own, so a skin's rectangle may be larger (or of
  // negative size); pairing a bar of the rectangle's size with the picture would be an error.
  struct Row {
    const char *name;
    TRect part;
    int w, h;
  } rows[] = {
      {"larger than its picture", {0, 0, 100000, 30}, 8192, 30},
      {"negative size", {0, 0, -60, 30}, 0, 30},
      {"the same", {4, 8, 64, 38}, 60, 30},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    TPromptRecorderGuard prompts;
    TBitmap32 bar;
    // A bar drawn before at another size is made anew.
    bar.SetSize(7, 7);
    bar.Clear(kBar);
    Calipers::PaintColorBar(bar, *Jaw(r.w, r.h), r.part, {{0, 0, 5, 5}}, kBar, true);
    EXPECT_EQ(bar.Width(), r.w);
    EXPECT_EQ(bar.Height(), r.h);
    EXPECT_TRUE(prompts->messages.isEmpty());
    if (r.w > 6) {
      EXPECT_EQ(bar.Pixel(6, 6), kClear);
    }
  }
}

}  // namespace
