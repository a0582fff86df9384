/*
 * Draws lines and fills polygons in two steps: a figure is first turned into a coverage mask
 * clipped to the bitmap, then Coverage::Apply writes the colour through that mask. Lines reach the
 * mask through ForEachSegment and a segment routine. Fills build sorted edges with EdgesOf and
 * step a SpanFinder down the rows; its state moves forward with y, so rows must be visited from
 * top to bottom. The bitmap stays untouched until Apply, so overlapping segments cannot blend the
 * colour twice.
 */
#include "platform/gfx/Polygons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

inline double ToDouble(TFixed v) { return double(v) / 65536.0; }

// Per-pixel coverage (0..255) over the part of the bitmap a figure can touch; written once per
// pixel (the largest coverage wins), then applied in one pass. It is held in tiles of 16 x 16
// pixels made when a figure first touches them (each row of a tile remembering the columns it
// touched), so an outline across a large bitmap costs its own pixels, not its bounding box.
class Coverage {
 public:
  // The box is the points' bounding box widened by margin and cut to the bitmap, half-open at the
  // right and bottom. X = 2.5 with a margin of 1 gives columns 1 to 3 (right_ is 4). Without
  // points, with an empty bitmap or with a figure wholly outside it, tileOf_ stays empty, which
  // Empty reports.
  Coverage(const TBitmap32 &b, const TArrayOfFixedPoint &pts, int margin) {
    if (pts.empty() || b.Empty()) return;
    int64_t x1 = INT64_MAX, y1 = INT64_MAX, x2 = INT64_MIN, y2 = INT64_MIN;
    for (const TFixedPoint &p : pts) {
      x1 = std::min<int64_t>(x1, p.X >> 16);
      y1 = std::min<int64_t>(y1, p.Y >> 16);
      x2 = std::max<int64_t>(x2, (p.X >> 16) + 1);
      y2 = std::max<int64_t>(y2, (p.Y >> 16) + 1);
    }
    left_ = int32_t(std::max<int64_t>(x1 - margin, 0));
    top_ = int32_t(std::max<int64_t>(y1 - margin, 0));
    right_ = int32_t(std::min<int64_t>(x2 + margin, b.Width()));
    bottom_ = int32_t(std::min<int64_t>(y2 + margin, b.Height()));
    if (right_ <= left_ || bottom_ <= top_) { right_ = left_; bottom_ = top_; return; }
    tilesX_ = ((right_ - left_) + kTile - 1) >> kShift;
    tileOf_.assign(size_t(tilesX_) * size_t(((bottom_ - top_) + kTile - 1) >> kShift), -1);
  }
  bool Empty() const { return tileOf_.empty(); }
  int32_t Left() const { return left_; }
  int32_t Top() const { return top_; }
  int32_t Right() const { return right_; }
  int32_t Bottom() const { return bottom_; }

  void Put(int64_t x, int64_t y, uint32_t c) {
    if (x < left_ || y < top_ || x >= right_ || y >= bottom_ || c == 0) return;
    const int32_t dx = int32_t(x - left_), dy = int32_t(y - top_);
    const size_t t = size_t(dy >> kShift) * size_t(tilesX_) + size_t(dx >> kShift);
    // This refers into tileOf_, so growing tiles_ below leaves it valid; the reference into tiles_
    // has to be taken after the push_back, which may move the tiles.
    int32_t &tile = tileOf_[t];
    if (tile < 0) {
      tile = int32_t(tiles_.size());
      tiles_.push_back(TTile{t, {}, {}});
      // first starts at 16 and last at 0, so an untouched row reads as from >= to in Apply and is
      // skipped.
      tiles_.back().first.fill(kTile);
    }
    TTile &cells = tiles_[size_t(tile)];
    const int32_t i = dx & (kTile - 1), j = dy & (kTile - 1);
    uint8_t &p = cells.cover[size_t(j) * kTile + size_t(i)];
    if (c > 255) c = 255;
    if (c > p) p = uint8_t(c);
    cells.first[size_t(j)] = std::min(cells.first[size_t(j)], uint8_t(i));
    cells.last[size_t(j)] = std::max(cells.last[size_t(j)], uint8_t(i + 1));
  }

  // Copies an opaque colour into fully covered pixels when `copyOpaque`; blends everything else.
  // With `written`, adds the pixels that may have changed to it.
  void Apply(TBitmap32 &b, TColor32 color, bool copyOpaque, TRowSpans *written) const {
    if (tiles_.empty()) return;
    const uint32_t ca = color >> 24;
    std::optional<TRowSpans::TBuilder> changed;
    if (written) changed.emplace(top_, bottom_);
    for (const TTile &tile : tiles_) {
      const int32_t x0 = left_ + int32_t(tile.index % size_t(tilesX_)) * kTile;
      const int32_t y0 = top_ + int32_t(tile.index / size_t(tilesX_)) * kTile;
      for (int32_t j = 0; j < kTile; ++j) {
        const int32_t from = tile.first[size_t(j)], to = tile.last[size_t(j)];
        // A tile at the box's edge can reach below the bitmap, but Put stores nothing there, so
        // this test keeps ScanLine from being asked for such rows.
        if (from >= to) continue;
        const uint8_t *c = tile.cover.data() + size_t(j) * kTile;
        TColor32 *row = b.ScanLine(y0 + j) + x0;
        for (int32_t i = from; i < to; ++i) {
          if (c[i] == 0) continue;
          TColor32 &p = row[i];
          if (c[i] == 255 && (ca == 255 && copyOpaque)) {
            p = color;
          } else {
            // Full coverage keeps ca as it is, while ca = 128 with coverage 128 gives 16511 / 255
            // = 64.
            const uint32_t a = (ca * c[i] + 127) / 255;
            if (a == 0) continue;
            p = CombinePixel((color & 0x00FFFFFFu) | (a << 24), p, b.CombineMode);
          }
        }
        // The run may include untouched pixels between its ends. Tiles come in the order they were
        // first touched, which the builder accepts since it groups by row.
        if (changed) changed->Add(y0 + j, x0 + from, x0 + to);
      }
    }
    if (changed) written->Unite(changed->Done());
    b.Changed();
  }

 private:
  static constexpr int32_t kShift = 4, kTile = 1 << kShift;
  struct TTile {
    size_t index;  // in the box's tiles, row by row
    std::array<uint8_t, size_t(kTile) * kTile> cover;
    std::array<uint8_t, kTile> first, last;  // each row's touched columns [first, last)
  };
  int32_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
  int32_t tilesX_ = 0;
  std::vector<int32_t> tileOf_;  // per tile of the box, its place in tiles_ (-1 while untouched)
  std::vector<TTile> tiles_;
};

// Rounds towards minus infinity, where C++ division truncates towards zero: -1 / 2 is 0 but
// FloorDiv(-1, 2) is -1.
int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  if ((a % b) != 0 && a < 0) --q;
  return q;
}

// Bresenham-style line between whole pixels, limited to the coverage box.
void PlainSegment(Coverage &cov, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  const int64_t dx = x1 - x0, dy = y1 - y0;
  if (std::llabs(dx) >= std::llabs(dy)) {
    if (dx == 0) { cov.Put(x0, y0, 255); return; }
    if (dx < 0) { std::swap(x0, x1); std::swap(y0, y1); }
    const int64_t ddx = x1 - x0, ddy = y1 - y0;
    // Clipping moves the start of the loop, not x0, so the visible pixels are those of the
    // unclipped line. The minor coordinate is rounded to nearest: from (0, 0) to (4, 2) the rows
    // for x = 0 to 4 are 0, 1, 1, 2, 2.
    const int64_t from = std::max<int64_t>(x0, cov.Left()), to = std::min<int64_t>(x1, cov.Right() - 1);
    for (int64_t x = from; x <= to; ++x)
      cov.Put(x, y0 + FloorDiv(2 * (x - x0) * ddy + ddx, 2 * ddx), 255);
  } else {
    if (dy < 0) { std::swap(x0, x1); std::swap(y0, y1); }
    const int64_t ddx = x1 - x0, ddy = y1 - y0;
    const int64_t from = std::max<int64_t>(y0, cov.Top()), to = std::min<int64_t>(y1, cov.Bottom() - 1);
    for (int64_t y = from; y <= to; ++y)
      cov.Put(x0 + FloorDiv(2 * (y - y0) * ddx + ddy, 2 * ddy), y, 255);
  }
}

// One-pixel anti-aliased line: at every pixel centre along the major axis the line's position on
// the minor axis is shared between the two nearest pixels.
void AASegment(Coverage &cov, double xa, double ya, double xb, double yb) {
  const double dx = xb - xa, dy = yb - ya;
  auto split = [&](int64_t major, double minor, bool xMajor) {
    const double f = std::floor(minor);
    // The two weights add up to 255: minor = 3.25 gives 64 to pixel 4 and 191 to pixel 3. A
    // position exactly on a centre gives the second pixel 0, which Put drops.
    const uint32_t w1 = uint32_t(std::lround((minor - f) * 255.0));
    const int64_t m = int64_t(f);
    if (xMajor) {
      cov.Put(major, m, 255 - w1);
      cov.Put(major, m + 1, w1);
    } else {
      cov.Put(m, major, 255 - w1);
      cov.Put(m + 1, major, w1);
    }
  };
  if (std::fabs(dx) >= std::fabs(dy)) {
    if (dx == 0) { split(int64_t(std::floor(xa + 0.5)), ya, true); return; }
    if (dx < 0) { std::swap(xa, xb); std::swap(ya, yb); }
    const double k = (yb - ya) / (xb - xa);
    const int64_t from = std::max<int64_t>(int64_t(std::floor(xa + 0.5)), cov.Left());
    const int64_t to = std::min<int64_t>(int64_t(std::floor(xb + 0.5)), cov.Right() - 1);
    for (int64_t x = from; x <= to; ++x) {
      // The rounded ends can lie up to half a pixel outside the segment; clamping avoids
      // extrapolating there. With xa = 2.4 the loop starts at x = 2 but evaluates the line at 2.4.
      const double t = std::clamp(double(x), xa, xb);
      split(x, ya + (t - xa) * k, true);
    }
  } else {
    if (dy < 0) { std::swap(xa, xb); std::swap(ya, yb); }
    const double k = (xb - xa) / (yb - ya);
    const int64_t from = std::max<int64_t>(int64_t(std::floor(ya + 0.5)), cov.Top());
    const int64_t to = std::min<int64_t>(int64_t(std::floor(yb + 0.5)), cov.Bottom() - 1);
    for (int64_t y = from; y <= to; ++y) {
      const double t = std::clamp(double(y), ya, yb);
      split(y, xa + (t - ya) * k, false);
    }
  }
}

// Segments of a polyline, with the closing segment when asked for (not for a single point, and
// not when it would retrace a two-point line).
template <typename F>
void ForEachSegment(const TArrayOfFixedPoint &pts, bool closed, F f) {
  const size_t n = pts.size();
  if (n == 0) return;
  if (n == 1) { f(pts[0], pts[0]); return; }
  for (size_t i = 0; i + 1 < n; ++i) f(pts[i], pts[i + 1]);
  if (closed && n > 2) f(pts[n - 1], pts[0]);
}

// A non-horizontal polygon side with y0 < y1; dir keeps the original direction, 1 when the side
// ran towards larger y and -1 otherwise, for the winding count.
struct Edge {
  double x0, y0, x1, y1;
  int dir;
};

std::vector<Edge> EdgesOf(const TArrayOfFixedPoint &pts) {
  std::vector<Edge> edges;
  const size_t n = pts.size();
  if (n < 3) return edges;
  edges.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const TFixedPoint &a = pts[i], &b = pts[(i + 1) % n];
    // Horizontal sides bound no span and would make the slope division in Spans divide by zero.
    if (a.Y == b.Y) continue;
    Edge e{ToDouble(a.X), ToDouble(a.Y), ToDouble(b.X), ToDouble(b.Y), 1};
    if (e.y0 > e.y1) {
      std::swap(e.x0, e.x1);
      std::swap(e.y0, e.y1);
      e.dir = -1;
    }
    edges.push_back(e);
  }
  std::sort(edges.begin(), edges.end(), [](const Edge &p, const Edge &q) { return p.y0 < q.y0; });
  return edges;
}

// Spans [xa, xb) of the figure on the horizontal line at y, by the fill rule.
class SpanFinder {
 public:
  SpanFinder(std::vector<Edge> edges, TPolyFillMode mode) : edges_(std::move(edges)), mode_(mode) {}
  bool Empty() const { return edges_.empty(); }
  double Top() const { return edges_.empty() ? 0 : edges_.front().y0; }
  double Bottom() const {
    double b = -1e300;
    for (const Edge &e : edges_) b = std::max(b, e.y1);
    return b;
  }
  // y must not decrease between calls.
  template <typename F>
  void Spans(double y, F f) {
    while (next_ < edges_.size() && edges_[next_].y0 <= y) active_.push_back(&edges_[next_++]);
    crossings_.clear();
    size_t keep = 0;
    for (const Edge *e : active_) {
      // With y0 included and y1 excluded, a vertex where one side ends and the next goes on in the
      // same direction counts once.
      if (e->y1 <= y) continue;  // finished (the lower end is excluded)
      active_[keep++] = e;
      if (e->y0 <= y) crossings_.push_back({e->x0 + (y - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->dir});
    }
    active_.resize(keep);
    std::sort(crossings_.begin(), crossings_.end(),
              [](const Crossing &a, const Crossing &b) { return a.x < b.x; });
    int wind = 0;
    for (size_t i = 0; i + 1 < crossings_.size(); ++i) {
      // Crossings at 1, 3, 5, 8 with directions 1, 1, -1, -1: pfAlternate fills [1, 3) and [5, 8);
      // pfWinding, with counts 1, 2, 1, fills [3, 5) too.
      wind += crossings_[i].dir;
      const bool inside = mode_ == pfAlternate ? ((i + 1) % 2 == 1) : wind != 0;
      if (inside && crossings_[i + 1].x > crossings_[i].x) f(crossings_[i].x, crossings_[i + 1].x);
    }
  }

 private:
  struct Crossing {
    double x;
    int dir;
  };
  std::vector<Edge> edges_;
  TPolyFillMode mode_;
  size_t next_ = 0;
  std::vector<const Edge *> active_;
  std::vector<Crossing> crossings_;
};

// Converting a double outside the int64_t range is undefined, so huge values are cut to a quarter
// of the range, which also leaves room for arithmetic on the result.
int64_t CeilToInt(double v) {
  if (v > 4e18) return INT64_MAX / 4;
  if (v < -4e18) return INT64_MIN / 4;
  return int64_t(std::ceil(v));
}

}  // namespace

void PolylinePlain(TBitmap32 &bitmap, const TArrayOfFixedPoint &points, TColor32 color,
                   bool closed, TRowSpans *written) {
  // The margin keeps pixels that rounding moves past the bare box: a vertex at 2.7 draws in column
  // 3, where that box ends.
  Coverage cov(bitmap, points, 2);
  if (cov.Empty()) return;
  ForEachSegment(points, closed, [&](const TFixedPoint &a, const TFixedPoint &b) {
    PlainSegment(cov, FixedRound(a.X), FixedRound(a.Y), FixedRound(b.X), FixedRound(b.Y));
  });
  cov.Apply(bitmap, color, true, written);
}

void PolylineAA(TBitmap32 &bitmap, const TArrayOfFixedPoint &points, TColor32 color, bool closed,
                bool subPixel, TRowSpans *written) {
  Coverage cov(bitmap, points, 2);
  if (cov.Empty()) return;
  ForEachSegment(points, closed, [&](const TFixedPoint &a, const TFixedPoint &b) {
    if (subPixel)
      AASegment(cov, ToDouble(a.X), ToDouble(a.Y), ToDouble(b.X), ToDouble(b.Y));
    else
      AASegment(cov, FixedRound(a.X), FixedRound(a.Y), FixedRound(b.X), FixedRound(b.Y));
  });
  // copyOpaque is false here, so even fully covered pixels go through the bitmap's combine mode.
  cov.Apply(bitmap, color, false, written);
}

void PolygonPlain(TBitmap32 &bitmap, const TArrayOfFixedPoint &points, TColor32 color,
                  TPolyFillMode mode, TRowSpans *written) {
  Coverage cov(bitmap, points, 1);
  if (cov.Empty()) return;
  SpanFinder spans(EdgesOf(points), mode);
  if (spans.Empty()) return;
  // Rounding both ends up picks the rows with top <= y < bottom. The columns below follow the same
  // rule: a span [1.2, 4) fills pixels 2 and 3, and a pixel on a shared side goes to one polygon.
  const int64_t y1 = std::max<int64_t>(cov.Top(), CeilToInt(spans.Top()));
  const int64_t y2 = std::min<int64_t>(cov.Bottom(), CeilToInt(spans.Bottom()));
  for (int64_t y = y1; y < y2; ++y) {
    spans.Spans(double(y), [&](double xa, double xb) {
      const int64_t from = std::max<int64_t>(CeilToInt(xa), cov.Left());
      const int64_t to = std::min<int64_t>(CeilToInt(xb), cov.Right());
      for (int64_t x = from; x < to; ++x) cov.Put(x, y, 255);
    });
  }
  cov.Apply(bitmap, color, true, written);
}

void PolygonAA(TBitmap32 &bitmap, const TArrayOfFixedPoint &points, TColor32 color,
               TPolyFillMode mode, int subSamples, TRowSpans *written) {
  const int s = std::clamp(subSamples, 1, 16);
  Coverage cov(bitmap, points, 1);
  if (cov.Empty()) return;
  SpanFinder spans(EdgesOf(points), mode);
  if (spans.Empty()) return;
  const int32_t left = cov.Left(), w = cov.Right() - cov.Left();
  std::vector<uint32_t> acc(size_t(w), 0);
  const int64_t y1 = std::max<int64_t>(cov.Top(), int64_t(std::floor(spans.Top() - 0.5)));
  const int64_t y2 = std::min<int64_t>(cov.Bottom(), int64_t(std::ceil(spans.Bottom() + 0.5)) + 1);
  const uint32_t full = uint32_t(s * s);
  for (int64_t y = y1; y < y2; ++y) {
    std::fill(acc.begin(), acc.end(), 0u);
    bool any = false;
    for (int k = 0; k < s; ++k) {
      // For s = 4 the sample rows are y - 0.375, y - 0.125, y + 0.125 and y + 0.375. The last is
      // smaller than the next pixel row's first, which keeps the calls to Spans in ascending
      // order.
      const double sy = double(y) - 0.5 + (k + 0.5) / s;
      spans.Spans(sy, [&](double xa, double xb) {
        // Sample q of the row lies at x = (q + 0.5) / s - 0.5; those in [xa, xb) count.
        int64_t qa = CeilToInt((xa + 0.5) * s - 0.5), qb = CeilToInt((xb + 0.5) * s - 0.5);
        // Clipping to the box keeps px - left a valid index of acc. For s = 4 a span [1, 2) gives
        // samples 6 to 9, two in pixel 1 and two in pixel 2.
        qa = std::max<int64_t>(qa, int64_t(left) * s);
        qb = std::min<int64_t>(qb, int64_t(left + w) * s);
        for (int64_t q = qa; q < qb;) {
          const int64_t px = FloorDiv(q, s);
          const int64_t end = std::min<int64_t>(qb, (px + 1) * s);
          acc[size_t(px - left)] += uint32_t(end - q);
          q = end;
          any = true;
        }
      });
    }
    if (!any) continue;
    // Spans of one sample row do not overlap, so a count stays within full. With 8 of 16 samples
    // the coverage is (8 * 255 + 8) / 16 = 128.
    for (int32_t i = 0; i < w; ++i)
      if (acc[size_t(i)]) cov.Put(left + i, y, (acc[size_t(i)] * 255 + full / 2) / full);
  }
  cov.Apply(bitmap, color, true, written);
}
