/*
 * Keeps a region of pixels as sorted half-open column runs per row. runs_ holds the rows' runs one
 * after another and starts_ their offsets plus a final end, so row top_ + i owns the runs from
 * starts_[i] up to starts_[i + 1]. TBuilder gathers runs in any order and sorts them in Done,
 * while the set operations go row by row through Rebuild and TWriter. Joining close runs may add
 * pixels, so a built or united region can cover more than was put in.
 */
#include "platform/gfx/RowSpans.h"

#include <algorithm>
#include <climits>

namespace {

using TRun = TRowSpans::TRun;

bool Empty(const TRun &r) { return r.first >= r.second; }

// Appends `r` to a row whose runs arrive sorted by their first column, joining it to the last run
// where they overlap or lie close.
void Append(std::vector<TRun> &row, const TRun &r) {
  if (Empty(r)) return;
  // The sum is done in 64 bits because a run may end near INT32_MAX. The maximum below keeps the
  // longer end: [2, 6) followed by [4, 5) stays [2, 6).
  if (!row.empty() && int64_t(r.first) <= int64_t(row.back().second) + TRowSpans::MergeGap) {
    row.back().second = std::max(row.back().second, r.second);
    return;
  }
  row.push_back(r);
}

// Joins the two closest runs of a row until it holds no more than MaxRuns.
void Cap(std::vector<TRun> &row) {
  // With a limit of two, [0, 2), [5, 6), [7, 9) has gaps 3 and 1, so the last two become [5, 9).
  // The smallest gap adds the fewest pixels.
  while (row.size() > TRowSpans::MaxRuns) {
    size_t best = 0;
    int64_t gap = INT64_MAX;
    for (size_t i = 0; i + 1 < row.size(); ++i) {
      const int64_t g = int64_t(row[i + 1].first) - row[i].second;
      if (g < gap) {
        gap = g;
        best = i;
      }
    }
    row[best].second = row[best + 1].second;
    row.erase(row.begin() + std::ptrdiff_t(best) + 1);
  }
}

// Builds a region row by row from the top: leading and trailing empty rows are dropped.
class TWriter {
 public:
  explicit TWriter(int32_t top) : y_(top) {}
  // The next row's runs, sorted and merged.
  void Row(const std::vector<TRun> &row) {
    if (row.empty()) {
      // An empty row inside the region repeats the current offset; before the first filled row it
      // just moves y_ on.
      if (started_) starts_.push_back(uint32_t(runs_.size()));
      ++y_;
      return;
    }
    if (!started_) {
      started_ = true;
      top_ = y_;
      starts_.push_back(0);
    }
    runs_.insert(runs_.end(), row.begin(), row.end());
    starts_.push_back(uint32_t(runs_.size()));
    left_ = std::min(left_, row.front().first);
    right_ = std::max(right_, row.back().second);
    lastRows_ = starts_.size();
    ++y_;
  }
  void Finish(int32_t &top, std::vector<uint32_t> &starts, std::vector<TRun> &runs, TRect &bounds) {
    if (!started_) {
      top = 0;
      starts.clear();
      runs.clear();
      bounds = TRect{};
      return;
    }
    // Rows from 10 on that are empty, filled, empty, filled, empty (one run each) give top_ = 11
    // and starts_ = 0, 1, 1, 2, 2; cutting to lastRows_ = 4 leaves three rows, so the bounds end
    // at 14.
    starts_.resize(lastRows_);  // the trailing empty rows go
    top = top_;
    bounds = TRect{left_, top_, right_, top_ + int32_t(starts_.size() - 1)};
    starts.swap(starts_);
    runs.swap(runs_);
  }

 private:
  int32_t y_, top_ = 0;
  bool started_ = false;
  size_t lastRows_ = 0;
  std::vector<uint32_t> starts_;
  std::vector<TRun> runs_;
  int32_t left_ = INT32_MAX, right_ = INT32_MIN;
};

}  // namespace

TRowSpans::TRowSpans(const TRect &r) {
  if (r.IsEmpty()) return;
  top_ = r.Top;
  const size_t n = size_t(r.Height());
  runs_.assign(n, TRun{r.Left, r.Right});
  starts_.resize(n + 1);
  for (size_t i = 0; i <= n; ++i) starts_[i] = uint32_t(i);
  bounds_ = r;
}

// The run at index i belongs to row top + i; an empty run leaves that row empty.
TRowSpans::TRowSpans(int32_t top, const std::vector<TRun> &runs) {
  TWriter w(top);
  std::vector<TRun> row;
  for (const TRun &r : runs) {
    row.clear();
    if (!Empty(r)) row.push_back(r);
    w.Row(row);
  }
  w.Finish(top_, starts_, runs_, bounds_);
}

TRowSpans::TBuilder::TBuilder(int32_t top, int32_t bottom) : top_(top), bottom_(std::max(top, bottom)) {}

// Runs may come in any order and overlap. The row is checked against the builder's range, while
// the columns are kept as given.
void TRowSpans::TBuilder::Add(int32_t y, int32_t x1, int32_t x2) {
  if (y < top_ || y >= bottom_ || x1 >= x2) return;
  added_.push_back(TAdded{y, x1, x2});
}

void TRowSpans::TBuilder::Add(const TRowSpans &region) {
  if (region.IsEmpty()) return;
  if (region.top_ < top_ || region.Bottom() > bottom_) {
    for (int32_t y = region.Top(); y < region.Bottom(); ++y)
      for (const TRun &r : region.Runs(y)) Add(y, r.first, r.second);
    return;
  }
  // Within the rows: every run as it is (a region's runs are never empty).
  const size_t at = added_.size(), rows = region.starts_.size() - 1;
  added_.resize(at + region.runs_.size());
  TAdded *out = added_.data() + at;
  for (size_t i = 0; i < rows; ++i)
    for (uint32_t j = region.starts_[i]; j < region.starts_[i + 1]; ++j)
      *out++ = TAdded{region.top_ + int32_t(i), region.runs_[j].first, region.runs_[j].second};
}

TRowSpans TRowSpans::TBuilder::Done() {
  TRowSpans out;
  if (added_.empty()) return out;
  // The runs grouped by row (counted, then placed), each row's sorted by its first column, then
  // merged straight into the region's rows (the rows added hold at least one run each at the
  // ends, so none is empty there).
  int32_t first = INT32_MAX, last = INT32_MIN;
  for (const TAdded &a : added_) {
    first = std::min(first, a.y);
    last = std::max(last, a.y);
  }
  const size_t rows = size_t(last - first) + 1;
  std::vector<uint32_t> at(rows + 1, 0);
  // Counting one place further on makes the running sum leave at[i] as the start of row i. Runs in
  // rows 5, 7, 5 give counts 0, 2, 0, 1 and sums 0, 2, 2, 3: row 6 is empty and row 7 starts at 2.
  for (const TAdded &a : added_) ++at[size_t(a.y - first) + 1];
  for (size_t i = 1; i < at.size(); ++i) at[i] += at[i - 1];
  std::vector<TRun> placed(added_.size());
  {
    // Placing advances these cursors; at must stay as it is for the row loop below.
    std::vector<uint32_t> next(at.begin(), at.end() - 1);
    for (const TAdded &a : added_) placed[next[size_t(a.y - first)]++] = TRun{a.x1, a.x2};
  }
  out.top_ = first;
  out.starts_.resize(rows + 1);
  out.runs_.reserve(placed.size());
  int32_t left = INT32_MAX, right = INT32_MIN;
  std::vector<TRun> row;
  for (size_t i = 0; i < rows; ++i) {
    const auto from = placed.begin() + at[i], to = placed.begin() + at[i + 1];
    // Rows mostly hold a few runs: an insertion sort for those.
    if (to - from > 16) {
      std::sort(from, to);
    } else {
      // Starts at the second run; adding 1 for an empty row would step past its end.
      for (auto k = from + (from != to); k < to; ++k)
        for (auto j = k; j > from && *j < *(j - 1); --j) std::iter_swap(j, j - 1);
    }
    out.starts_[i] = uint32_t(out.runs_.size());
    if (from == to) continue;
    row.clear();
    for (auto r = from; r != to; ++r) Append(row, *r);
    Cap(row);
    out.runs_.insert(out.runs_.end(), row.begin(), row.end());
    left = std::min(left, row.front().first);
    right = std::max(right, row.back().second);
  }
  out.starts_[rows] = uint32_t(out.runs_.size());
  out.bounds_ = TRect{left, first, right, last + 1};
  added_.clear();
  return out;
}

int64_t TRowSpans::Area() const {
  int64_t n = 0;
  // The runs of a row do not overlap, so no pixel counts twice.
  for (const TRun &r : runs_) n += int64_t(r.second) - r.first;
  return n;
}

// This region's rows are read while TWriter fills its own vectors, and Finish replaces the members
// last, so the result can overwrite its source. Runs must answer an empty span for rows outside a
// region, since Unite asks for rows that just one side holds.
template <typename F>
void TRowSpans::Rebuild(const TRowSpans &other, int32_t top, int32_t bottom, F rowOf) {
  TWriter w(top);
  std::vector<TRun> row;
  for (int32_t y = top; y < bottom; ++y) {
    row.clear();
    rowOf(Runs(y), other.Runs(y), row);
    w.Row(row);
  }
  w.Finish(top_, starts_, runs_, bounds_);
}

void TRowSpans::Unite(const TRowSpans &other) {
  if (other.IsEmpty()) return;
  if (IsEmpty()) {
    *this = other;
    return;
  }
  if (Contains(other)) return;
  Rebuild(other, std::min(top_, other.top_), std::max(Bottom(), other.Bottom()),
          [](std::span<const TRun> a, std::span<const TRun> b, std::vector<TRun> &row) {
            size_t i = 0, j = 0;
            while (i < a.size() || j < b.size()) {
              if (j == b.size() || (i < a.size() && a[i].first <= b[j].first))
                Append(row, a[i++]);
              else
                Append(row, b[j++]);
            }
            Cap(row);
          });
}

void TRowSpans::Clip(const TRect &r) {
  if (IsEmpty()) return;
  // Bounds wholly inside r leave nothing to cut; an r that misses them yields no runs and so an
  // empty region.
  if (IntersectRect(bounds_, r) == bounds_) return;
  Rebuild(TRowSpans{}, std::max(top_, r.Top), std::min(Bottom(), r.Bottom),
          [&r](std::span<const TRun> a, std::span<const TRun>, std::vector<TRun> &row) {
            for (const TRun &run : a) {
              const TRun c{std::max(run.first, r.Left), std::min(run.second, r.Right)};
              if (!Empty(c)) row.push_back(c);
            }
          });
}

void TRowSpans::Intersect(const TRowSpans &other) {
  if (IsEmpty()) return;
  if (other.IsEmpty()) {
    *this = TRowSpans{};
    return;
  }
  Rebuild(other, std::max(top_, other.top_), std::min(Bottom(), other.Bottom()),
          [](std::span<const TRun> a, std::span<const TRun> b, std::vector<TRun> &row) {
            size_t i = 0, j = 0;
            while (i < a.size() && j < b.size()) {
              const TRun c{std::max(a[i].first, b[j].first), std::min(a[i].second, b[j].second)};
              if (!Empty(c)) row.push_back(c);
              // Moves past the run that ends first, since the other may still meet the next one:
              // [0, 10) with [2, 4) and [8, 12) gives [2, 4) and [8, 10).
              if (a[i].second < b[j].second)
                ++i;
              else
                ++j;
            }
          });
}

void TRowSpans::Offset(int32_t dx, int32_t dy) {
  if (IsEmpty()) return;
  // starts_ counts rows from top_, so it needs no change. The shifted coordinates must fit in 32
  // bits.
  top_ += dy;
  for (TRun &r : runs_) r = TRun{r.first + dx, r.second + dx};
  bounds_ = TRect{bounds_.Left + dx, bounds_.Top + dy, bounds_.Right + dx, bounds_.Bottom + dy};
}

bool TRowSpans::Contains(const TRowSpans &other) const {
  if (other.IsEmpty()) return true;
  if (other.top_ < top_ || other.Bottom() > Bottom()) return false;
  if (IntersectRect(bounds_, other.bounds_) != other.bounds_) return false;
  for (int32_t y = other.top_; y < other.Bottom(); ++y) {
    const std::span<const TRun> mine = Runs(y);
    size_t i = 0;
    for (const TRun &o : other.Runs(y)) {
      while (i < mine.size() && mine[i].second < o.second) ++i;
      // A run of other has to fit in a single run here; i moves on without resetting since both
      // rows are sorted.
      if (i == mine.size() || mine[i].first > o.first) return false;
    }
  }
  return true;
}

std::vector<TRect> TRowSpans::Bands(int32_t rows) const {
  std::vector<TRect> out;
  rows = std::max<int32_t>(rows, 1);
  const int32_t bottom = Bottom();
  std::vector<TRun> merged, next;
  for (int32_t y = top_; y < bottom;) {
    if (Runs(y).empty()) {
      ++y;
      continue;
    }
    const std::span<const TRun> first = Runs(y);
    int32_t end = y + 1;
    // Consecutive rows with equal runs share their rectangles, so this case covers exactly the
    // region's pixels.
    if (rows == 1) {
      while (end < bottom && std::ranges::equal(Runs(end), first)) ++end;
      for (const TRun &r : first) out.push_back(TRect{r.first, y, r.second, end});
      y = end;
      continue;
    }
    // The rows' runs together: runs that meet become one rectangle.
    merged.assign(first.begin(), first.end());
    // A rectangle may cover pixels that some of its rows lack: with rows = 2, [0, 4) above [3, 8)
    // becomes one rectangle from column 0 up to 8 over both rows. An empty row ends the band.
    for (; end < bottom && end < y + rows && !Runs(end).empty(); ++end) {
      const std::span<const TRun> more = Runs(end);
      next.clear();
      size_t i = 0, j = 0;
      auto add = [&](const TRun &r) {
        if (!next.empty() && r.first <= next.back().second)
          next.back().second = std::max(next.back().second, r.second);
        else
          next.push_back(r);
      };
      while (i < merged.size() || j < more.size()) {
        if (j == more.size() || (i < merged.size() && merged[i].first <= more[j].first))
          add(merged[i++]);
        else
          add(more[j++]);
      }
      merged.swap(next);
    }
    for (const TRun &r : merged) out.push_back(TRect{r.first, y, r.second, end});
    y = end;
  }
  return out;
}

bool TRowSpans::operator==(const TRowSpans &o) const {
  // bounds_ follows from these three members, so comparing it would add nothing.
  return top_ == o.top_ && starts_ == o.starts_ && runs_ == o.runs_;
}
