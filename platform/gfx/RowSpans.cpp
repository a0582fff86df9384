/*
 * Keeps a region as one column run per row in a canonical form: the first and last rows are
 * non-empty, inner gaps are {0, 0}, and an empty region has no rows and top 0. The run-list
 * constructor and Clip restore that form through Normalise, while the rectangle constructor and
 * Unite produce it directly. Equality, Contains and the early exits rely on it.
 */
#include "platform/gfx/RowSpans.h"

#include <algorithm>

namespace {
bool Empty(const std::pair<int32_t, int32_t> &r) { return r.first >= r.second; }
}  // namespace

TRowSpans::TRowSpans(const TRect &r) {
  if (r.IsEmpty()) return;
  top_ = r.Top;
  runs_.assign(size_t(r.Height()), {r.Left, r.Right});
  bounds_ = r;
}

TRowSpans::TRowSpans(int32_t top, std::vector<std::pair<int32_t, int32_t>> runs)
    : top_(top), runs_(std::move(runs)) {
  Normalise();
}

void TRowSpans::Normalise() {
  size_t first = 0, last = runs_.size();
  while (first < last && Empty(runs_[first])) ++first;
  while (last > first && Empty(runs_[last - 1])) --last;
  if (first == last) {
    runs_.clear();
    top_ = 0;
    bounds_ = TRect{};
    return;
  }
  // The tail goes first, because erasing the front would shift the index in last.
  if (last < runs_.size()) runs_.erase(runs_.begin() + std::ptrdiff_t(last), runs_.end());
  if (first > 0) runs_.erase(runs_.begin(), runs_.begin() + std::ptrdiff_t(first));
  // Moves the top down by the rows dropped, so the remaining runs keep their y.
  top_ += int32_t(first);
  int32_t l = INT32_MAX, r = INT32_MIN;
  for (auto &run : runs_) {
    if (Empty(run)) {
      run = {0, 0};
      continue;
    }
    l = std::min(l, run.first);
    r = std::max(r, run.second);
  }
  bounds_ = TRect{l, top_, r, Bottom()};
}

int64_t TRowSpans::Area() const {
  int64_t n = 0;
  for (const auto &run : runs_)
    if (!Empty(run)) n += int64_t(run.second) - run.first;
  return n;
}

void TRowSpans::Unite(const TRowSpans &other) {
  if (other.IsEmpty()) return;
  // An empty region's top of 0 is no real row; merging with it would stretch the range to row 0.
  if (IsEmpty()) {
    *this = other;
    return;
  }
  const int32_t top = std::min(top_, other.top_), bottom = std::max(Bottom(), other.Bottom());
  if (top != top_ || bottom != Bottom()) {
    std::vector<std::pair<int32_t, int32_t>> runs(size_t(bottom - top), {0, 0});
    std::copy(runs_.begin(), runs_.end(), runs.begin() + (top_ - top));
    runs_.swap(runs);
    top_ = top;
  }
  for (size_t i = 0; i < other.runs_.size(); ++i) {
    const auto &o = other.runs_[i];
    if (Empty(o)) continue;
    auto &run = runs_[size_t(other.top_ - top_) + i];
    run = Empty(run) ? o : std::pair{std::min(run.first, o.first), std::max(run.second, o.second)};
  }
  // No Normalise needed: each end row comes from a region whose end rows are non-empty.
  bounds_ = UnionRect(bounds_, other.bounds_);
}

void TRowSpans::Clip(const TRect &r) {
  if (IsEmpty()) return;
  if (IntersectRect(bounds_, r) == bounds_) return;
  const int32_t top = std::max(top_, r.Top), bottom = std::min(Bottom(), r.Bottom);
  std::vector<std::pair<int32_t, int32_t>> runs;
  if (top < bottom) {
    runs.reserve(size_t(bottom - top));
    for (int32_t y = top; y < bottom; ++y) {
      const auto &run = runs_[size_t(y - top_)];
      // A run outside the columns comes out inverted, e.g. [2, 4) clipped to [6, 9) gives {6, 4},
      // which counts as empty and becomes {0, 0} in Normalise.
      runs.emplace_back(std::max(run.first, r.Left), std::min(run.second, r.Right));
    }
  }
  top_ = top;
  runs_.swap(runs);
  Normalise();
}

bool TRowSpans::Contains(const TRowSpans &other) const {
  if (other.IsEmpty()) return true;
  // Enough to refuse, since the other region's first and last rows hold pixels.
  if (other.top_ < top_ || other.Bottom() > Bottom()) return false;
  for (size_t i = 0; i < other.runs_.size(); ++i) {
    const auto &o = other.runs_[i];
    if (Empty(o)) continue;
    const auto &run = runs_[size_t(other.top_ - top_) + i];
    if (Empty(run) || o.first < run.first || o.second > run.second) return false;
  }
  return true;
}

std::vector<TRect> TRowSpans::Bands(int32_t rows) const {
  std::vector<TRect> out;
  rows = std::max<int32_t>(rows, 1);
  const int32_t n = int32_t(runs_.size());
  for (int32_t i = 0; i < n;) {
    if (Empty(runs_[size_t(i)])) {
      ++i;
      continue;
    }
    auto run = runs_[size_t(i)];
    int32_t j = i + 1;
    // Runs [0, 4), [0, 4), [1, 6) from y = 10 give {0, 10, 4, 12} and {1, 12, 6, 13} with rows 1,
    // but a single {0, 10, 6, 13} with rows 3. An empty row ends a band either way.
    if (rows == 1) {
      while (j < n && runs_[size_t(j)] == run) ++j;
    } else {
      for (; j < n && j < i + rows && !Empty(runs_[size_t(j)]); ++j)
        run = {std::min(run.first, runs_[size_t(j)].first), std::max(run.second, runs_[size_t(j)].second)};
    }
    out.push_back(TRect{run.first, top_ + i, run.second, top_ + j});
    i = j;
  }
  return out;
}

bool TRowSpans::operator==(const TRowSpans &o) const {
  return top_ == o.top_ && runs_ == o.runs_;
}
