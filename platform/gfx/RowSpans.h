#pragma once
// A region held as one run of columns per row: what a turned layer covers, and what a repaint
// composed again, is a thin slanted band whose bounding box may be a thousand times larger.
//
// Row y of the region is the columns [x1, x2) (none when x1 >= x2) for y in [Top(), Bottom());
// the rows outside that range hold nothing. Uniting two regions keeps, in each row, the smallest
// run holding both rows' runs, so a union may hold a little more than either part (never less),
// and never more than their bounding boxes' union.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gfx/GfxTypes.h"

class TRowSpans {
 public:
  TRowSpans() = default;
  // Every row of `r` with r's columns.
  explicit TRowSpans(const TRect &r);
  // Rows [top, top + runs.size()) with the given runs ([x1, x2) each).
  TRowSpans(int32_t top, std::vector<std::pair<int32_t, int32_t>> runs);

  bool IsEmpty() const { return bounds_.IsEmpty(); }
  // The smallest rectangle holding every run.
  const TRect &Bounds() const { return bounds_; }
  int32_t Top() const { return top_; }
  int32_t Bottom() const { return top_ + int32_t(runs_.size()); }
  // The run of row y (an empty one, x1 >= x2, outside the rows or where the row holds nothing).
  std::pair<int32_t, int32_t> Row(int32_t y) const {
    if (y < top_ || y >= Bottom()) return {0, 0};
    return runs_[size_t(y - top_)];
  }
  // Number of pixels inside.
  int64_t Area() const;

  // Each row's run grows to hold the other region's run in that row.
  void Unite(const TRowSpans &other);
  void Unite(const TRect &r) { Unite(TRowSpans(r)); }
  // Keeps only what lies inside `r`.
  void Clip(const TRect &r);
  // Every pixel of `other` lies inside this region.
  bool Contains(const TRowSpans &other) const;

  // Rectangles whose union holds the region and lies within it when `rows` is 1 (consecutive rows
  // with equal runs give one rectangle); with `rows` > 1 each rectangle covers at most that many
  // rows and holds the runs of all of them (a little more than the region, in fewer pieces).
  // In top-to-bottom order, none overlapping.
  std::vector<TRect> Bands(int32_t rows = 1) const;

  bool operator==(const TRowSpans &o) const;

 private:
  void Normalise();  // drops empty rows at both ends, makes empty runs {0, 0}, finds the bounds
  int32_t top_ = 0;
  std::vector<std::pair<int32_t, int32_t>> runs_;
  TRect bounds_;
};
