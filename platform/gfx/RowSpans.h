#pragma once
// A region held row by row as a few runs of columns per row: what a turned layer covers, and
// what a repaint composed again, is a thin slanted band whose bounding box may be a thousand
// times larger; what a figure's outline covers is two such bands or more in the same rows (a
// circle's left and right side), with the figure's inside between them.
//
// Row y of the region is a list of runs [x1, x2), sorted, apart from each other, for y in
// [Top(), Bottom()); the rows outside that range hold nothing. Runs that overlap or lie closer
// than MergeGap columns are held as one, and a row holds at most MaxRuns runs (beyond that the
// two closest are joined), so a region may hold a little more than was put in (never less).

#include <climits>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/gfx/GfxTypes.h"

class TRowSpans {
 public:
  using TRun = std::pair<int32_t, int32_t>;
  // Runs this close (columns between them) are held as one.
  static constexpr int32_t MergeGap = 8;
  // The most runs a row holds.
  static constexpr size_t MaxRuns = 8;

  TRowSpans() = default;
  // Every row of `r` with r's columns.
  explicit TRowSpans(const TRect &r);
  // Rows [top, top + runs.size()) with one run ([x1, x2), none when x1 >= x2) each.
  TRowSpans(int32_t top, const std::vector<TRun> &runs);

  // Collects runs in any order (overlapping ones too), of any rows or of the rows [top, bottom)
  // only; Done makes the region of them.
  class TBuilder {
   public:
    TBuilder() = default;
    TBuilder(int32_t top, int32_t bottom);
    // The columns [x1, x2) of row y (ignored outside the rows or when empty).
    void Add(int32_t y, int32_t x1, int32_t x2);
    // Every run of a region.
    void Add(const TRowSpans &region);
    TRowSpans Done();

   private:
    struct TAdded {
      int32_t y, x1, x2;
    };
    int32_t top_ = INT32_MIN, bottom_ = INT32_MAX;
    std::vector<TAdded> added_;
  };

  bool IsEmpty() const { return bounds_.IsEmpty(); }
  // The smallest rectangle holding every run.
  const TRect &Bounds() const { return bounds_; }
  int32_t Top() const { return top_; }
  int32_t Bottom() const { return top_ + int32_t(starts_.empty() ? 0 : starts_.size() - 1); }
  // The runs of row y, left to right (none outside the rows).
  std::span<const TRun> Runs(int32_t y) const {
    if (y < top_ || y >= Bottom()) return {};
    const size_t i = size_t(y - top_);
    return std::span<const TRun>(runs_.data() + starts_[i], starts_[i + 1] - starts_[i]);
  }
  // The smallest run holding every run of row y (an empty one, x1 >= x2, where the row holds
  // nothing).
  TRun Row(int32_t y) const {
    const std::span<const TRun> r = Runs(y);
    return r.empty() ? TRun{0, 0} : TRun{r.front().first, r.back().second};
  }
  // Number of pixels inside.
  int64_t Area() const;

  // Adds what the other region holds.
  void Unite(const TRowSpans &other);
  void Unite(const TRect &r) { Unite(TRowSpans(r)); }
  // Keeps only what lies inside `r`.
  void Clip(const TRect &r);
  // Keeps only what the other region holds as well.
  void Intersect(const TRowSpans &other);
  // The region moved by (dx, dy).
  void Offset(int32_t dx, int32_t dy);
  // Every pixel of `other` lies inside this region.
  bool Contains(const TRowSpans &other) const;

  // Rectangles whose union holds the region and lies within it when `rows` is 1 (consecutive rows
  // with equal runs give one rectangle per run); with `rows` > 1 a band of at most that many rows
  // gives one rectangle per group of its rows' runs that meet (a little more than the region, in
  // fewer pieces). In y-x banded order (bands top to bottom, rectangles of a band left to right,
  // sharing its rows), none overlapping.
  std::vector<TRect> Bands(int32_t rows = 1) const;

  bool operator==(const TRowSpans &o) const;

 private:
  // Makes the region anew for the rows [top, bottom): rowOf(mine, others, row) fills each row
  // (sorted, apart) from this region's runs and the other's.
  template <typename F>
  void Rebuild(const TRowSpans &other, int32_t top, int32_t bottom, F rowOf);

  int32_t top_ = 0;
  std::vector<uint32_t> starts_;  // row i holds runs_[starts_[i], starts_[i + 1])
  std::vector<TRun> runs_;
  TRect bounds_;
};
