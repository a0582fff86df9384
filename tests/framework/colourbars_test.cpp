#include <gtest/gtest.h>

#include <climits>

#include "framework/gfx/BmpRegionUtils.h"
#include "framework/model/CaliperSkin.h"
#include "platform/os/Prompts.h"

namespace {

// A w x h bitmap whose pixel i (memory order) is pixels[i], or `fill` past the list.
void Fill(TBitmap32 &b, int w, int h, std::initializer_list<TColor32> pixels, TColor32 fill = 0) {
  b.SetSize(w, h);
  b.Clear(fill);
  int i = 0;
  for (TColor32 c : pixels) b.Bits()[i++] = c;
}

constexpr TColor32 kJaw = 0xFF112233, kBar = 0xFFAABBCC, kCleared = 0x00AABBCC;

}  // namespace

TEST(BitmapMasker, ClearsWhereTheMaskIsFullyTransparent) {
  TPromptRecorderGuard prompts;
  TBitmap32 dest, mask;
  Fill(dest, 3, 2, {}, kJaw);
  // Alpha 0 with any colour masks; any alpha above 0 keeps the pixel, whatever its colour.
  Fill(mask, 3, 2, {0x00FFFFFF, 0x01000000, 0xFF000000, 0x00000000, 0x80FFFFFF, 0x00123456});
  BitmapMasker(dest, mask, kBar);
  const TColor32 expected[] = {kCleared, kJaw, kJaw, kCleared, kJaw, kCleared};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(dest.Bits()[i], expected[i]) << i;
  // The colour's own alpha plays no part.
  Fill(dest, 3, 2, {}, kJaw);
  BitmapMasker(dest, mask, 0x40AABBCC);
  EXPECT_EQ(dest.Pixel(0, 0), kCleared);
  EXPECT_TRUE(prompts->messages.isEmpty());
}

TEST(BitmapMasker, SizesThatDifferAreReportedAndOnlyTheOverlapIsMasked) {
  struct Row {
    const char *name;
    int dw, dh, mw, mh;
  } rows[] = {
      {"smaller mask", 4, 4, 2, 2},
      {"larger mask", 2, 2, 4, 4},
      {"same pixel count, other shape", 3, 1, 1, 3},
      {"empty mask", 3, 3, 0, 0},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    TPromptRecorderGuard prompts;
    TBitmap32 dest, mask;
    Fill(dest, row.dw, row.dh, {}, kJaw);
    // The mask is transparent in its left column only: pairing by memory index instead of by
    // position would clear other pixels (and read past a smaller mask).
    mask.SetSize(row.mw, row.mh);
    mask.Clear(0xFF000000);
    for (int y = 0; y < row.mh; ++y) mask.SetPixel(0, y, 0);
    BitmapMasker(dest, mask, kBar);
    EXPECT_EQ(prompts->messages, QStringList{"error in BitmapMasker"});
    for (int y = 0; y < row.dh; ++y)
      for (int x = 0; x < row.dw; ++x)
        EXPECT_EQ(dest.Pixel(x, y), x == 0 && y < row.mh && row.mw > 0 ? kCleared : kJaw)
            << x << "," << y;
  }
  TPromptRecorderGuard prompts;
  TBitmap32 a, b;
  BitmapMasker(a, b, kBar);  // two empty bitmaps have the same size
  EXPECT_TRUE(prompts->messages.isEmpty());
}

TEST(PadRect, PadsOfAListWithTheirIndexHeldBelowTheHighest) {
  const QStringList two = {"10", "20", "30", "5", "-4", "8", "6", "2"};
  struct Row {
    const char *name;
    QStringList list;
    int32_t i, highest;
    TRect rect;
  } rows[] = {
      {"first pad", two, 0, 1, {10, 20, 40, 25}},
      {"second pad", two, 1, 1, {-4, 8, 2, 10}},
      {"index above the highest", two, 7, 1, {-4, 8, 2, 10}},
      {"highest below the list's end", two, 1, 0, {10, 20, 40, 25}},
      {"empty list (highest -1)", {}, 0, -1, {}},
      {"negative index", two, -1, 1, {}},
      {"default list: a pad of no size", {"0", "0", "0", "0"}, 0, 0, {}},
      {"negative sizes, not clipped", {"10", "10", "-5", "-3"}, 0, 0, {10, 10, 5, 7}},
      {"incomplete group past the list", {"10", "10", "5", "5", "7"}, 1, 1, {}},
      {"edges beyond 32 bits saturate", {"2147483647", "-2147483648", "10", "-10"}, 0, 0,
       {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(TCaliperSkin::PadRect(row.list, row.i, row.highest), row.rect);
  }
  // Sanitising replaces, in place, every item that is not an integer.
  QStringList list = {"10", "x", "-7", "", "0x10", "99999999999"};
  QStringList &same = TCaliperSkin::SanitizePadList(list);
  EXPECT_EQ(&same, &list);
  EXPECT_EQ(list, (QStringList{"10", "0", "-7", "0", "0x10", "0"}));
  EXPECT_EQ(TCaliperSkin::PadRect(list, 1, 0), (TRect{10, 0, 3, 0}));
}
