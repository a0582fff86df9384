#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/RowSpans.h"

namespace {
using TRuns = std::vector<std::pair<int32_t, int32_t>>;
}  // namespace

// A union holds, in each row, the smallest run around both rows' runs, growing the rows both ways
// (rows between parts hold nothing); clipping keeps what lies inside and drops empty rows at the
// ends; containment is row by row.
TEST(RowSpans, UniteClipAndContainWorkRowByRow) {
  TRowSpans s(10, TRuns{{5, 9}, {0, 0}, {7, 12}});
  EXPECT_EQ(s.Bounds(), (TRect{5, 10, 12, 13}));
  EXPECT_EQ(s.Area(), 9);
  s.Unite(TRowSpans(TRect{20, 8, 22, 11}));
  EXPECT_EQ(s, TRowSpans(8, TRuns{{20, 22}, {20, 22}, {5, 22}, {0, 0}, {7, 12}}));
  s.Unite(TRect{0, 15, 1, 16});
  EXPECT_EQ(s.Bottom(), 16);
  EXPECT_EQ(s.Row(14), (std::pair<int32_t, int32_t>{0, 0}));
  EXPECT_EQ(s.Bounds(), (TRect{0, 8, 22, 16}));

  EXPECT_TRUE(s.Contains(TRowSpans(TRect{6, 10, 20, 11})));
  EXPECT_FALSE(s.Contains(TRowSpans(TRect{6, 10, 23, 11})));  // beyond the run
  EXPECT_FALSE(s.Contains(TRowSpans(TRect{8, 11, 9, 12})));   // a row without one
  EXPECT_FALSE(s.Contains(TRowSpans(TRect{20, 7, 21, 9})));   // above the rows
  EXPECT_TRUE(s.Contains(TRowSpans{}));

  TRowSpans clipped = s;
  clipped.Clip(TRect{6, 0, 21, 12});
  EXPECT_EQ(clipped, TRowSpans(8, TRuns{{20, 21}, {20, 21}, {6, 21}}));
  clipped.Clip(TRect{0, 0, 5, 100});
  EXPECT_TRUE(clipped.IsEmpty());
  EXPECT_EQ(clipped, TRowSpans{});
  EXPECT_TRUE(TRowSpans(TRect{3, 3, 3, 9}).IsEmpty());
}

// Rectangles of a region: consecutive equal rows give one; in bands of several rows each band is
// as wide as its rows together and ends at a row without a run.
TEST(RowSpans, BandsCoverTheRegionTopToBottom) {
  const TRowSpans s(0, TRuns{{1, 4}, {1, 4}, {2, 6}, {3, 7}, {0, 0}, {4, 8}, {5, 9}});
  EXPECT_EQ(s.Bands(), (std::vector<TRect>{{1, 0, 4, 2}, {2, 2, 6, 3}, {3, 3, 7, 4}, {4, 5, 8, 6}, {5, 6, 9, 7}}));
  EXPECT_EQ(s.Bands(3), (std::vector<TRect>{{1, 0, 6, 3}, {3, 3, 7, 4}, {4, 5, 9, 7}}));
  EXPECT_TRUE(TRowSpans{}.Bands(8).empty());
}
