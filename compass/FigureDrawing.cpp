#include "compass/FigureDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "framework/mainwindow/ToolMainMath.h"

namespace Compass {

namespace {

using ToolMath::RoundHalfEven;

constexpr int64_t FixedLimit = std::numeric_limits<int32_t>::max();

struct TPointL {
  long double x = 0, y = 0;
  bool operator==(const TPointL &) const = default;
};

// A box of pixel centres, both ends included.
struct TBoxL {
  long double left, top, right, bottom;
};

// Cuts the segment a-b to the box (Liang and Barsky); false when no part of it lies inside.
bool ClipSegment(TPointL &a, TPointL &b, const TBoxL &box) {
  const long double dx = b.x - a.x, dy = b.y - a.y;
  long double t0 = 0, t1 = 1;
  auto side = [&](long double p, long double q) {
    if (p == 0) return q >= 0;
    const long double r = q / p;
    if (p < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  if (!side(-dx, a.x - box.left) || !side(dx, box.right - a.x) || !side(-dy, a.y - box.top) ||
      !side(dy, box.bottom - a.y))
    return false;
  const TPointL a0 = a;
  if (t1 < 1) b = {a0.x + t1 * dx, a0.y + t1 * dy};
  if (t0 > 0) a = {a0.x + t0 * dx, a0.y + t0 * dy};
  return true;
}

// A picture's rectangle (w x h) widened by `margin` pixels, as a box of pixel centres.
TBoxL Around(int64_t w, int64_t h, long double margin) {
  return {-margin, -margin, w - 1 + margin, h - 1 + margin};
}
TBoxL Around(const TBitmap32 &bm, long double margin) { return Around(bm.Width(), bm.Height(), margin); }

TFixedPoint FixedOf(int64_t x, int64_t y) { return TFixedPoint{TFixed(x * FixedOne), TFixed(y * FixedOne)}; }

// ---- polygons

// A side comes near a w x h picture (within the pixel an anti-aliased line reaches).
bool PolygonReaches(int64_t w, int64_t h, const std::vector<TPixel64> &corners) {
  const size_t n = corners.size();
  const TBoxL near = Around(w, h, 2);
  for (size_t i = 0; i < n; ++i) {
    TPointL p{(long double)corners[i].X, (long double)corners[i].Y};
    TPointL q{(long double)corners[(i + 1) % n].X, (long double)corners[(i + 1) % n].Y};
    if (ClipSegment(p, q, near)) return true;
  }
  return false;
}

void DrawPolygon(TBitmap32Ex &bm, const std::vector<TPixel64> &corners, TColor32 color,
                 int32_t flags) {
  const size_t n = corners.size();
  if (!PolygonReaches(bm.Width(), bm.Height(), corners)) return;

  const bool fits = std::all_of(corners.begin(), corners.end(), [](const TPixel64 &c) {
    return std::max(std::abs(c.X), std::abs(c.Y)) <= MaxBitmapSide;
  });
  if (fits) {
    TArrayOfFixedPoint points;
    points.reserve(n);
    for (const TPixel64 &c : corners) points.push_back(FixedOf(c.X, c.Y));
    bm.DrawPoly(points, color, flags, true, 0);
    return;
  }

  // Corners beyond the fixed-point range: each side is cut to a box far around the bitmap
  // (within the range), and the runs of sides that meet are drawn as open polylines. Runs break
  // only outside that box, so no join shows.
  const long double far = std::clamp<long double>(
      MaxBitmapSide - std::max(bm.Width(), bm.Height()), 2, 8192);
  const TBoxL box = Around(bm, far);
  std::vector<std::vector<TPointL>> runs;
  for (size_t i = 0; i < n; ++i) {
    TPointL p{(long double)corners[i].X, (long double)corners[i].Y};
    TPointL q{(long double)corners[(i + 1) % n].X, (long double)corners[(i + 1) % n].Y};
    if (!ClipSegment(p, q, box)) continue;
    if (!runs.empty() && runs.back().back() == p)
      runs.back().push_back(q);
    else
      runs.push_back({p, q});
  }
  if (runs.size() > 1 && runs.back().back() == runs.front().front()) {
    runs.back().insert(runs.back().end(), runs.front().begin() + 1, runs.front().end());
    runs.erase(runs.begin());
  }
  for (const std::vector<TPointL> &run : runs) {
    TArrayOfFixedPoint points;
    points.reserve(run.size());
    for (const TPointL &p : run) points.push_back(FixedOf(RoundHalfEven(p.x), RoundHalfEven(p.y)));
    bm.DrawPoly(points, color, flags, false, 0);
  }
}

// ---- the circle

struct TPoint64 {
  int64_t X = 0, Y = 0;
};

TPoint64 Mid(TPoint64 a, TPoint64 b) { return {(a.X + b.X) / 2, (a.Y + b.Y) / 2}; }

// Where a point lies against the rectangle, as Outcode does.
int Outcode64(TPoint64 p, const TPoint64 &lo, const TPoint64 &hi) {
  if (p.X > hi.X) return 1;
  if (p.Y > hi.Y) return 3;
  if (p.X < lo.X) return 0;
  if (p.Y < lo.Y) return 2;
  return 4;
}

// A Bezier chain in 64-bit fixed point cut into pieces that fit the 32-bit drawing routines:
// pieces beyond one side of the bitmap are left out, the others split until they fit; runs of
// pieces that meet are drawn as one chain each.
class TLargeChain {
 public:
  TLargeChain(TBitmap32Ex &bm, TColor32 color, int32_t flags)
      : bm_(bm), color_(color), flags_(flags), hi_{int64_t(bm.Width()) * FixedOne,
                                                   int64_t(bm.Height()) * FixedOne} {}

  void Segment(TPoint64 p0, TPoint64 p1, TPoint64 p2, TPoint64 p3, int depth = 0) {
    const int c = Outcode64(p0, lo_, hi_);
    if (c != 4 && Outcode64(p1, lo_, hi_) == c && Outcode64(p2, lo_, hi_) == c &&
        Outcode64(p3, lo_, hi_) == c) {
      Flush();  // cannot touch the bitmap
      return;
    }
    if (Fits(p0) && Fits(p1) && Fits(p2) && Fits(p3)) {
      if (run_.empty()) run_.push_back(Fixed(p0));
      for (TPoint64 p : {p1, p2, p3}) run_.push_back(Fixed(p));
      return;
    }
    if (depth >= 64) {  // cannot happen for 64-bit inputs; a bound all the same
      Flush();
      return;
    }
    const TPoint64 a = Mid(p0, p1), b = Mid(p1, p2), c2 = Mid(p2, p3);
    const TPoint64 d = Mid(a, b), e = Mid(b, c2), m = Mid(d, e);
    Segment(p0, a, d, m, depth + 1);
    Segment(m, e, c2, p3, depth + 1);
  }

  // Draws what is left; the whole loop as one closed chain when no piece was left out.
  void Finish() {
    if (!run_.empty()) bm_.PolyBezier(run_, color_, flags_, !broken_, 0);
    run_.clear();
  }

 private:
  static bool Fits(TPoint64 p) {
    return std::max(std::abs(p.X), std::abs(p.Y)) <= FixedLimit;
  }
  static TFixedPoint Fixed(TPoint64 p) { return TFixedPoint{TFixed(p.X), TFixed(p.Y)}; }
  void Flush() {
    broken_ = true;
    if (!run_.empty()) bm_.PolyBezier(run_, color_, flags_, false, 0);
    run_.clear();
  }

  TBitmap32Ex &bm_;
  TColor32 color_;
  int32_t flags_;
  TPoint64 lo_{0, 0}, hi_;
  TArrayOfFixedPoint run_;
  bool broken_ = false;
};

// The ring of the circle in (L, T, R, B) meets a w x h picture: it lies neither wholly inside the
// ring nor wholly outside it. (The four quarters run a little inside the true circle, by less
// than 0.1 % of the radius; the margins cover that and the anti-aliased pixel.)
bool CircleReaches(int64_t w, int64_t h, int64_t L, int64_t T, int64_t R, int64_t B) {
  const long double cx = (L + R) / 2.0L, cy = (T + B) / 2.0L, rx = (R - L) / 2.0L;
  const long double x0 = -0.5L, y0 = -0.5L, x1 = w - 0.5L, y1 = h - 0.5L;
  const long double fx = std::max(std::fabs(cx - x0), std::fabs(cx - x1));
  const long double fy = std::max(std::fabs(cy - y0), std::fabs(cy - y1));
  const long double nx = std::max({x0 - cx, 0.0L, cx - x1}), ny = std::max({y0 - cy, 0.0L, cy - y1});
  return !(std::hypot(fx, fy) < rx * 0.998L - 4 || std::hypot(nx, ny) > rx + 4);
}

void DrawCircle(TBitmap32Ex &bm, int64_t L, int64_t T, int64_t R, int64_t B, TColor32 color,
                int32_t flags) {
  if (!CircleReaches(bm.Width(), bm.Height(), L, T, R, B)) return;

  const bool fits = std::max({std::abs(L), std::abs(T), std::abs(R), std::abs(B)}) <= MaxBitmapSide;
  if (fits) {
    bm.Ellipse(TFixedRect{TFixed(L * FixedOne), TFixed(T * FixedOne), TFixed(R * FixedOne),
                          TFixed(B * FixedOne)},
               color, flags);
    return;
  }
  // The quarters of TBitmap32Ex::Ellipse, in 64 bits.
  const int64_t l = L * FixedOne, t = T * FixedOne, r = R * FixedOne, b = B * FixedOne;
  const int64_t mx = (l + r) / 2, my = (t + b) / 2;
  const int64_t ax = int64_t(std::trunc((r - l) * EllipseFactor));
  const int64_t ay = int64_t(std::trunc((b - t) * EllipseFactor));
  const TPoint64 p[13] = {{l, my},      {l, my - ay}, {mx - ax, t}, {mx, t},      {mx + ax, t},
                          {r, my - ay}, {r, my},      {r, my + ay}, {mx + ax, b}, {mx, b},
                          {mx - ax, b}, {l, my + ay}, {l, my}};
  TLargeChain chain(bm, color, flags);
  for (int s = 0; s < 4; ++s) chain.Segment(p[3 * s], p[3 * s + 1], p[3 * s + 2], p[3 * s + 3]);
  chain.Finish();
}

}  // namespace

TFigurePlace PlaceFigure(int64_t needleX, int64_t needleY, float radius, int32_t W, int32_t H) {
  TFigurePlace p;
  const int64_t r = RoundHalfEven(radius);
  p.Side = RoundHalfEven(2.0L * radius) + 4;
  p.Left = needleX - r - 1;
  p.Top = needleY - r - 1;
  const int64_t l = std::max<int64_t>(p.Left, 0), t = std::max<int64_t>(p.Top, 0);
  const int64_t rt = std::min<int64_t>(p.Left + p.Side, W), b = std::min<int64_t>(p.Top + p.Side, H);
  if (l < rt && t < b) p.Shown = TRect{int32_t(l), int32_t(t), int32_t(rt), int32_t(b)};
  return p;
}

bool FigureReaches(int64_t w, int64_t h, int64_t dx, int64_t dy, float M, float radius,
                   float shownAngle, const TFigure &f) {
  if (w <= 0 || h <= 0) return false;
  if (f.Shape == 0) {
    const int64_t side = RoundHalfEven(2.0L * radius);
    return CircleReaches(w, h, 1 - dx, 1 - dy, side + 1 - dx, side + 1 - dy);
  }
  std::vector<TPixel64> corners = PolygonCorners(M, radius, shownAngle, f);
  for (TPixel64 &c : corners) {
    c.X -= dx;
    c.Y -= dy;
  }
  return PolygonReaches(w, h, corners);
}

TRowSpans DrawFigure(TBitmap32Ex &bitmap, int64_t dx, int64_t dy, float M, float radius,
                     float shownAngle, const TFigure &f, TColor32 color, int32_t flags) {
  TRowSpans written;
  if (bitmap.Empty()) return written;
  // The drawing routines tell what they change.
  struct Record {
    TBitmap32Ex &bm;
    TRowSpans *saved;
    ~Record() { bm.Written = saved; }
  } record{bitmap, bitmap.Written};
  bitmap.Written = &written;
  if (f.Shape == 0) {
    const int64_t side = RoundHalfEven(2.0L * radius);
    DrawCircle(bitmap, 1 - dx, 1 - dy, side + 1 - dx, side + 1 - dy, color, flags);
    return written;
  }
  std::vector<TPixel64> corners = PolygonCorners(M, radius, shownAngle, f);
  for (TPixel64 &c : corners) {
    c.X -= dx;
    c.Y -= dy;
  }
  DrawPolygon(bitmap, corners, color, flags);
  return written;
}

}  // namespace Compass
