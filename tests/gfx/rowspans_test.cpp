#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "platform/gfx/RowSpans.h"

namespace {
using TRuns = std::vector<std::pair<int32_t, int32_t>>;

TRuns RunsOf(const TRowSpans &s, int32_t y) {
  const auto r = s.Runs(y);
  return TRuns(r.begin(), r.end());
}

// The pixels of a region, as a set.
std::set<std::pair<int32_t, int32_t>> Pixels(const TRowSpans &s) {
  std::set<std::pair<int32_t, int32_t>> out;
  for (int32_t y = s.Top(); y < s.Bottom(); ++y)
    for (const auto &[x1, x2] : s.Runs(y))
      for (int32_t x = x1; x < x2; ++x) out.insert({x, y});
  return out;
}
}  // namespace

// A union keeps runs of a row that lie apart (a figure's two sides) and joins those that meet or
// lie closer than MergeGap; rows between parts hold nothing; clipping keeps what lies inside and
// drops empty rows at the ends; containment and intersection are run by run.
TEST(RowSpans, UniteClipIntersectAndContainWorkRunByRun) {
  TRowSpans s(10, TRuns{{5, 9}, {0, 0}, {7, 12}});
  EXPECT_EQ(s.Bounds(), (TRect{5, 10, 12, 13}));
  EXPECT_EQ(s.Area(), 9);
  s.Unite(TRowSpans(TRect{20, 8, 22, 11}));
  EXPECT_EQ(RunsOf(s, 10), (TRuns{{5, 9}, {20, 22}}));
  EXPECT_EQ(s.Row(10), (std::pair<int32_t, int32_t>{5, 22}));  // the row's runs together
  EXPECT_EQ(RunsOf(s, 11), TRuns{});
  EXPECT_EQ(s.Area(), 15);
  s.Unite(TRect{9 + TRowSpans::MergeGap, 12, 30, 13});  // close to [7, 12): one run
  EXPECT_EQ(RunsOf(s, 12), (TRuns{{7, 30}}));
  s.Unite(TRect{0, 15, 1, 16});
  EXPECT_EQ(s.Bottom(), 16);
  EXPECT_EQ(s.Row(14), (std::pair<int32_t, int32_t>{0, 0}));
  EXPECT_EQ(s.Bounds(), (TRect{0, 8, 30, 16}));

  EXPECT_TRUE(s.Contains(TRowSpans(TRect{20, 8, 22, 11})));
  EXPECT_FALSE(s.Contains(TRowSpans(TRect{8, 10, 21, 11})));  // across the gap of row 10
  EXPECT_FALSE(s.Contains(TRowSpans(TRect{8, 11, 9, 12})));   // a row without one
  EXPECT_FALSE(s.Contains(TRowSpans(TRect{20, 7, 21, 9})));   // above the rows
  EXPECT_TRUE(s.Contains(TRowSpans{}));

  TRowSpans clipped = s;
  clipped.Clip(TRect{6, 0, 21, 12});
  EXPECT_EQ(RunsOf(clipped, 8), (TRuns{{20, 21}}));
  EXPECT_EQ(RunsOf(clipped, 10), (TRuns{{6, 9}, {20, 21}}));
  EXPECT_EQ(clipped.Bottom(), 11);  // rows 11 and below hold nothing inside
  clipped.Clip(TRect{0, 0, 5, 100});
  EXPECT_TRUE(clipped.IsEmpty());
  EXPECT_EQ(clipped, TRowSpans{});
  EXPECT_TRUE(TRowSpans(TRect{3, 3, 3, 9}).IsEmpty());

  TRowSpans both = s;
  both.Intersect(TRowSpans(TRect{8, 9, 21, 13}));
  EXPECT_EQ(RunsOf(both, 9), (TRuns{{20, 21}}));
  EXPECT_EQ(RunsOf(both, 10), (TRuns{{8, 9}, {20, 21}}));
  EXPECT_EQ(RunsOf(both, 12), (TRuns{{8, 21}}));
  EXPECT_EQ(both.Top(), 9);
  EXPECT_EQ(both.Bottom(), 13);

  TRowSpans moved = both;
  moved.Offset(-8, 100);
  EXPECT_EQ(RunsOf(moved, 110), (TRuns{{0, 1}, {12, 13}}));
  EXPECT_EQ(moved.Bounds(), (TRect{0, 109, 13, 113}));
}

// A row holds at most MaxRuns runs: more join the two closest, so nothing is lost.
TEST(RowSpans, ARowWithTooManyRunsJoinsTheClosest) {
  TRowSpans::TBuilder b(0, 1);
  for (int i = 0; i < int(TRowSpans::MaxRuns); ++i) b.Add(0, i * 100, i * 100 + 10);
  b.Add(0, 345, 350);  // 35 px after the run at 300: the closest pair
  const TRowSpans s = b.Done();
  const TRuns runs = RunsOf(s, 0);
  ASSERT_EQ(runs.size(), TRowSpans::MaxRuns);
  EXPECT_EQ(runs[3], (std::pair<int32_t, int32_t>{300, 350}));
  EXPECT_EQ(runs.back().second, int32_t(TRowSpans::MaxRuns - 1) * 100 + 10);
}

// Rectangles of a region: consecutive equal rows give one per run; in bands of several rows each
// band has one rectangle per group of its rows' runs that meet, and ends at a row without a run.
TEST(RowSpans, BandsCoverTheRegionTopToBottom) {
  const TRowSpans s(0, TRuns{{1, 4}, {1, 4}, {2, 6}, {3, 7}, {0, 0}, {4, 8}, {5, 9}});
  EXPECT_EQ(s.Bands(), (std::vector<TRect>{{1, 0, 4, 2}, {2, 2, 6, 3}, {3, 3, 7, 4}, {4, 5, 8, 6}, {5, 6, 9, 7}}));
  EXPECT_EQ(s.Bands(3), (std::vector<TRect>{{1, 0, 6, 3}, {3, 3, 7, 4}, {4, 5, 9, 7}}));
  EXPECT_TRUE(TRowSpans{}.Bands(8).empty());

  TRowSpans two(TRect{0, 0, 4, 2});
  two.Unite(TRect{40, 0, 44, 2});
  two.Unite(TRect{42, 2, 50, 3});
  EXPECT_EQ(two.Bands(), (std::vector<TRect>{{0, 0, 4, 2}, {40, 0, 44, 2}, {42, 2, 50, 3}}));
  EXPECT_EQ(two.Bands(8), (std::vector<TRect>{{0, 0, 4, 3}, {40, 0, 50, 3}}));
}

// Random regions against a set of pixels: a region built or united never holds less than what was
// put in (more only within MergeGap of a run); clipping, intersection and containment agree with
// the sets; the bands hold exactly the region (one row each) or more of it (several rows) in y-x
// banded order.
TEST(RowSpans, RandomRegionsAgreeWithTheirPixels) {
  std::mt19937 rng(20240611);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    std::set<std::pair<int32_t, int32_t>> want;
    TRowSpans s;
    for (int k = pick(1, 6); k > 0; --k) {
      TRowSpans part;
      if (pick(0, 1)) {
        const TRect r{pick(-20, 60), pick(-10, 30), 0, 0};
        const TRect rr{r.Left, r.Top, r.Left + pick(0, 30), r.Top + pick(0, 12)};
        part = TRowSpans(rr);
      } else {
        const int32_t top = pick(-10, 30);
        TRowSpans::TBuilder b(top, top + 12);
        for (int n = pick(1, 16); n > 0; --n) {
          const int32_t x = pick(-20, 80);
          b.Add(top + pick(0, 11), x, x + pick(0, 6));
        }
        part = b.Done();
      }
      const auto pp = Pixels(part);
      want.insert(pp.begin(), pp.end());
      s.Unite(part);
    }
    const auto got = Pixels(s);
    for (const auto &p : want) ASSERT_TRUE(got.count(p)) << p.first << "," << p.second;
    for (const auto &p : got) {
      if (want.count(p) || s.Runs(p.second).size() == TRowSpans::MaxRuns) continue;
      // Anything extra lies in a gap of at most MergeGap columns between pixels put in.
      int left = 1, right = 1;
      while (left <= TRowSpans::MergeGap && !want.count({p.first - left, p.second})) ++left;
      while (right <= TRowSpans::MergeGap && !want.count({p.first + right, p.second})) ++right;
      ASSERT_LE(left + right - 1, TRowSpans::MergeGap) << p.first << "," << p.second;
    }
    EXPECT_EQ(s.Area(), int64_t(got.size()));

    const TRect clip{pick(-10, 40), pick(-10, 20), pick(0, 70), pick(0, 40)};
    TRowSpans c = s;
    c.Clip(clip);
    std::set<std::pair<int32_t, int32_t>> inClip;
    for (const auto &p : got)
      if (p.first >= clip.Left && p.first < clip.Right && p.second >= clip.Top && p.second < clip.Bottom)
        inClip.insert(p);
    EXPECT_EQ(Pixels(c), inClip);
    EXPECT_TRUE(s.Contains(c));
    TRowSpans i = s;
    i.Intersect(TRowSpans(clip));
    EXPECT_EQ(Pixels(i), inClip);
    const bool whole = clip.IsEmpty() || inClip.size() == size_t(clip.Width()) * size_t(clip.Height());
    EXPECT_EQ(s.Contains(TRowSpans(clip)), whole);

    std::set<std::pair<int32_t, int32_t>> banded;
    for (const TRect &b : s.Bands())
      for (int32_t y = b.Top; y < b.Bottom; ++y)
        for (int32_t x = b.Left; x < b.Right; ++x) ASSERT_TRUE(banded.insert({x, y}).second);
    EXPECT_EQ(banded, got);
    const std::vector<TRect> wide = s.Bands(4);
    for (size_t k = 0; k < wide.size(); ++k) {
      for (int32_t y = wide[k].Top; y < wide[k].Bottom; ++y)
        for (int32_t x = wide[k].Left; x < wide[k].Right; ++x) banded.erase({x, y});
      if (k == 0) continue;
      const TRect &a = wide[k - 1], &b = wide[k];
      const bool sameBand = a.Top == b.Top && a.Bottom == b.Bottom && a.Right < b.Left;
      ASSERT_TRUE(sameBand || b.Top >= a.Bottom) << k;
    }
    EXPECT_TRUE(banded.empty());
  }
}
