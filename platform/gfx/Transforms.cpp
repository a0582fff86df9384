#include "platform/gfx/Transforms.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

struct Inverse {
  double a, b, c, d, e, f;  // u = a X + c Y + e,  v = b X + d Y + f
};

bool ComputeInverse(const TAffineTransformation &t, Inverse &inv) {
  const double det = t.A * t.D - t.B * t.C;
  if (!std::isfinite(det) || det == 0.0 || !std::isfinite(t.E) || !std::isfinite(t.F))
    return false;
  inv.a = t.D / det;
  inv.c = -t.C / det;
  inv.b = -t.B / det;
  inv.d = t.A / det;
  inv.e = -(inv.a * t.E + inv.c * t.F);
  inv.f = -(inv.b * t.E + inv.d * t.F);
  return std::isfinite(inv.a) && std::isfinite(inv.b) && std::isfinite(inv.c) &&
         std::isfinite(inv.d) && std::isfinite(inv.e) && std::isfinite(inv.f);
}

// The one mapping used by both the hit test and the painting, so that they agree bit for bit.
inline void MapBack(const Inverse &inv, double x, double y, double &u, double &v) {
  u = inv.a * x + inv.c * y + inv.e;
  v = inv.b * x + inv.d * y + inv.f;
}

inline int32_t PixelOf(double u) { return FixedRound(FixedInline(u)); }

int32_t ClampInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483000.0) return 2147483000;
  if (v <= -2147483000.0) return -2147483000;
  return int32_t(v);
}

}  // namespace

void TAffineTransformation::Clear() {
  A = 1; B = 0; C = 0; D = 1; E = 0; F = 0;
}

void TAffineTransformation::Translate(double dx, double dy) {
  E += dx;
  F += dy;
}

void TAffineTransformation::Scale(double sx, double sy) {
  A *= sx; C *= sx; E *= sx;
  B *= sy; D *= sy; F *= sy;
}

void TAffineTransformation::Rotate(double cx, double cy, double degrees) {
  const double r = degrees * (3.14159265358979323846 / 180.0);
  const double c = std::cos(r), s = std::sin(r);
  const double na = c * A + s * B, nc = c * C + s * D, ne = cx + c * (E - cx) + s * (F - cy);
  const double nb = -s * A + c * B, nd = -s * C + c * D, nf = cy - s * (E - cx) + c * (F - cy);
  A = na; C = nc; E = ne;
  B = nb; D = nd; F = nf;
}

void TAffineTransformation::Transform(double x, double y, double &tx, double &ty) const {
  tx = A * x + C * y + E;
  ty = B * x + D * y + F;
}

TFloatPoint TAffineTransformation::Transform(TFloatPoint p) const {
  double x, y;
  Transform(p.X, p.Y, x, y);
  return TFloatPoint{float(x), float(y)};
}

bool TAffineTransformation::IsInvertible() const {
  Inverse inv;
  return ComputeInverse(*this, inv);
}

bool TAffineTransformation::ReverseTransform(double x, double y, double &sx, double &sy) const {
  Inverse inv;
  if (!ComputeInverse(*this, inv)) return false;
  MapBack(inv, x, y, sx, sy);
  return std::isfinite(sx) && std::isfinite(sy);
}

bool TAffineTransformation::ReverseTransformFixed(double x, double y, TFixedPoint &p) const {
  double u, v;
  if (!ReverseTransform(x, y, u, v)) return false;
  p = TFixedPoint{Fixed(u), Fixed(v)};
  return true;
}

bool TAffineTransformation::ReverseTransformPixel(int32_t x, int32_t y, TPoint &pixel) const {
  TFixedPoint p;
  if (!ReverseTransformFixed(x, y, p)) return false;
  pixel = TPoint{FixedRound(p.X), FixedRound(p.Y)};
  return true;
}

TFloatRect TAffineTransformation::GetTransformedBounds() const {
  double xs[4], ys[4];
  Transform(SrcRect.Left, SrcRect.Top, xs[0], ys[0]);
  Transform(SrcRect.Right, SrcRect.Top, xs[1], ys[1]);
  Transform(SrcRect.Right, SrcRect.Bottom, xs[2], ys[2]);
  Transform(SrcRect.Left, SrcRect.Bottom, xs[3], ys[3]);
  return TFloatRect{*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4),
                    *std::max_element(xs, xs + 4), *std::max_element(ys, ys + 4)};
}

TVisibleTiles::TVisibleTiles(const TBitmap32 &source) {
  const int64_t w = source.Width(), h = source.Height();
  if (w == 0 || h == 0) return;
  columns_ = (w + 1 + Side - 1) >> Shift;
  rows_ = (h + 1 + Side - 1) >> Shift;
  marks_.assign(size_t(columns_ * rows_), 0);
  Mark(source, 0);
  FindParts();
}

TVisibleTiles::TVisibleTiles(const TVisibleTiles &before, const TBitmap32 &source, const TRect &part) {
  const int64_t w = source.Width(), h = source.Height();
  if (w == 0 || h == 0) return;
  columns_ = (w + 1 + Side - 1) >> Shift;
  rows_ = (h + 1 + Side - 1) >> Shift;
  marks_.assign(size_t(columns_ * rows_), 0);
  // Pixel p marks the tiles of positions p - 1 and p: the tiles before the part's first column's
  // tile are marked by pixels before it alone.
  const bool band = part.Top <= 0 && part.Bottom >= h && before.rows_ == rows_ && part.Left > 0;
  const int64_t keep = band ? std::min<int64_t>(int64_t(part.Left) >> Shift, before.columns_) : 0;
  for (int64_t ty = 0; ty < rows_ && keep > 0; ++ty)
    std::copy_n(before.marks_.begin() + ty * before.columns_, keep, marks_.begin() + ty * columns_);
  for (int64_t i = 0; i < int64_t(marks_.size()) && none_; ++i) none_ = marks_[size_t(i)] == 0;
  Mark(source, keep);
  FindParts();
}

void TVisibleTiles::Mark(const TBitmap32 &source, int64_t fromTile) {
  const int64_t w = source.Width(), h = source.Height();
  // Filter positions run from -1 to w - 1 (and h - 1); position q reads the pixels q and q + 1
  // (clamped to the bitmap), so a visible pixel p marks the positions p - 1 and p: with the
  // positions counted from 0 (q + 1), p and p + 1.
  const int64_t from = std::max<int64_t>(fromTile * Side - 1, 0);
  for (int64_t y = 0; y < h; ++y) {
    const TColor32 *line = source.ScanLine(int32_t(y));
    const int64_t t1 = y >> Shift, t2 = (y + 1) >> Shift;
    for (int64_t x = from; x < w; ++x) {
      if ((line[x] >> 24) == 0) continue;
      // The run of visible pixels from x on marks the tiles of positions [x, end].
      int64_t end = x;
      while (end + 1 < w && (line[end + 1] >> 24) != 0) ++end;
      for (int64_t tx = std::max(x >> Shift, fromTile); tx <= (end + 1) >> Shift; ++tx) {
        marks_[size_t(t1 * columns_ + tx)] = 1;
        marks_[size_t(t2 * columns_ + tx)] = 1;
      }
      none_ = false;
      x = end;
    }
  }
}

double TVisibleTiles::Share() const {
  if (marks_.empty()) return 0;
  size_t n = 0;
  for (uint8_t m : marks_) n += m;
  return double(n) / double(marks_.size());
}

void TVisibleTiles::FindParts() {
  // The runs of marked tiles of each tile row; bands of equal rows give one rectangle per run.
  std::vector<std::pair<int64_t, int64_t>> runs, band;
  int64_t bandTop = 0;
  auto flush = [&](int64_t bottom) {
    for (const auto &[a, b] : band)
      parts_.push_back(TRect{int32_t(a * Side - 1), int32_t(bandTop * Side - 1), int32_t(b * Side - 1),
                             int32_t(bottom * Side - 1)});
  };
  for (int64_t ty = 0; ty < rows_; ++ty) {
    runs.clear();
    for (int64_t tx = 0; tx < columns_; ++tx) {
      if (!marks_[size_t(ty * columns_ + tx)]) continue;
      if (!runs.empty() && runs.back().second == tx)
        runs.back().second = tx + 1;
      else
        runs.push_back({tx, tx + 1});
    }
    if (runs == band) continue;
    flush(ty);
    band = runs;
    bandTop = ty;
  }
  flush(rows_);
}

TRect TransformedPixelBounds(const TBitmap32 &source, const TAffineTransformation &t) {
  if (source.Empty() || !t.IsInvertible()) return TRect{};
  // The source pixels cover [-0.5, w - 0.5) x [-0.5, h - 0.5); one pixel of margin on each side
  // also holds every rounding case.
  const double w = source.Width(), h = source.Height();
  double xs[4], ys[4];
  t.Transform(-0.5, -0.5, xs[0], ys[0]);
  t.Transform(w - 0.5, -0.5, xs[1], ys[1]);
  t.Transform(w - 0.5, h - 0.5, xs[2], ys[2]);
  t.Transform(-0.5, h - 0.5, xs[3], ys[3]);
  const double x1 = *std::min_element(xs, xs + 4), x2 = *std::max_element(xs, xs + 4);
  const double y1 = *std::min_element(ys, ys + 4), y2 = *std::max_element(ys, ys + 4);
  return TRect{ClampInt(std::floor(x1) - 1), ClampInt(std::floor(y1) - 1),
               ClampInt(std::ceil(x2) + 2), ClampInt(std::ceil(y2) + 2)};
}

namespace {

// floor for the coordinates of a draw, which lie well inside the int64 range.
inline double Floor(double u) {
  const int64_t i = int64_t(u);
  return double(i) > u ? double(i - 1) : double(i);
}

// The range of X (pixel centres) on one destination row for which a coordinate
// u = k*X + m can land inside [lo, hi]; conservative by a pixel on each side.
bool AxisRange(double k, double m, double lo, double hi, int64_t &x1, int64_t &x2) {
  if (k == 0.0) {
    if (m < lo || m > hi) return false;
    return true;  // the whole row
  }
  double a = (lo - m) / k, b = (hi - m) / k;
  if (a > b) std::swap(a, b);
  if (b < -4e9 || a > 4e9) return false;
  x1 = std::max<int64_t>(x1, int64_t(std::floor(std::max(a, -4e9))) - 1);
  x2 = std::min<int64_t>(x2, int64_t(std::ceil(std::min(b, 4e9))) + 2);
  return x1 < x2;
}

// Narrows [x1, x2) of the destination row at yd to the pixels whose inverse image can lie in the
// source (conservative by a pixel on each side). False when none can.
bool RowRange(const Inverse &inv, int32_t sw, int32_t sh, double yd, int64_t &x1, int64_t &x2) {
  return AxisRange(inv.a, inv.c * yd + inv.e, -1.0, sw, x1, x2) &&
         AxisRange(inv.b, inv.d * yd + inv.f, -1.0, sh, x1, x2);
}

// AxisRange with 1/k given (0 when k is 0): the same range but for a pixel of rounding at its
// ends, which the margin of a pixel holds.
inline bool AxisRangeBy(double k, double rk, double m, double lo, double hi, int64_t &x1, int64_t &x2) {
  if (k == 0.0) return m >= lo && m <= hi;
  double a = (lo - m) * rk, b = (hi - m) * rk;
  if (a > b) std::swap(a, b);
  if (b < -4e9 || a > 4e9) return false;
  x1 = std::max<int64_t>(x1, int64_t(Floor(std::max(a, -4e9))) - 1);
  x2 = std::min<int64_t>(x2, int64_t(-Floor(-std::min(b, 4e9))) + 2);
  return x1 < x2;
}

// RowRange for the rows of one draw, with the divisions done once.
class TRowRanges {
 public:
  TRowRanges(const Inverse &inv, int32_t sw, int32_t sh)
      : inv_(inv), sw_(sw), sh_(sh), ra_(inv.a != 0 ? 1 / inv.a : 0), rb_(inv.b != 0 ? 1 / inv.b : 0) {}
  bool Narrow(double yd, int64_t &x1, int64_t &x2) const {
    return AxisRangeBy(inv_.a, ra_, inv_.c * yd + inv_.e, -1.0, sw_, x1, x2) &&
           AxisRangeBy(inv_.b, rb_, inv_.d * yd + inv_.f, -1.0, sh_, x1, x2);
  }

 private:
  const Inverse &inv_;
  double sw_, sh_, ra_, rb_;
};

// Two linear steps on the straight channels: each channel c of the result is
// (c0 (256 - w) + c1 w) >> 8, first along x between the upper and the lower pairs, then along y.
// Every sum stays below 65536, so 16-bit lanes hold it exactly.
inline TColor32 Lerp(TColor32 a, TColor32 b, uint32_t w) {
  const uint32_t rb = (((a & 0x00FF00FFu) * (256 - w) + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  const uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * (256 - w) + ((b >> 8) & 0x00FF00FFu) * w)) & 0xFF00FF00u;
  return rb | ag;
}

// The four source pixels around (u, v) (edge pixels repeated beyond the edges) and the weights of
// the bilinear filter in 1/256 steps.
struct TQuad {
  TColor32 p00, p10, p01, p11;
  uint32_t wx, wy;
  bool Transparent() const { return ((p00 | p10 | p01 | p11) >> 24) == 0; }
  TColor32 Filter() const {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // Upper pixels in one register, lower in another: 16-bit channels, left pixel in the low half.
    const __m128i left = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(p01), int(p00)), zero);
    const __m128i right = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(p11), int(p10)), zero);
    const __m128i x = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(left, _mm_set1_epi16(short(256 - wx))),
                                                   _mm_mullo_epi16(right, _mm_set1_epi16(short(wx)))),
                                     8);
    // x holds the upper row's result in the low half and the lower row's in the high half.
    const __m128i lower = _mm_unpackhi_epi64(x, x);
    const __m128i y = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, _mm_set1_epi16(short(256 - wy))),
                                                   _mm_mullo_epi16(lower, _mm_set1_epi16(short(wy)))),
                                     8);
    return TColor32(_mm_cvtsi128_si32(_mm_packus_epi16(y, y)));
#else
    return Lerp(Lerp(p00, p10, wx), Lerp(p01, p11, wx), wy);
#endif
  }
};


// (u - floor(u)) lies in [0, 1], so the weights need no clamping.
[[gnu::always_inline]] inline TQuad QuadAt(const TBitmap32 &s, double u, double v) {
  const double fu = Floor(u), fv = Floor(v);
  const int32_t w = s.Width(), h = s.Height();
  const int64_t x0 = int64_t(fu), y0 = int64_t(fv);
  TQuad q;
  q.wx = uint32_t((u - fu) * 256.0);
  q.wy = uint32_t((v - fv) * 256.0);
  if (x0 >= 0 && y0 >= 0 && x0 + 1 < w && y0 + 1 < h) {
    const TColor32 *r0 = s.ScanLine(int32_t(y0)) + x0;
    const TColor32 *r1 = r0 + w;
    q.p00 = r0[0];
    q.p10 = r0[1];
    q.p01 = r1[0];
    q.p11 = r1[1];
    return q;
  }
  auto cx = [w](int64_t x) { return int32_t(std::clamp<int64_t>(x, 0, w - 1)); };
  auto cy = [h](int64_t y) { return int32_t(std::clamp<int64_t>(y, 0, h - 1)); };
  q.p00 = s.Pixel(cx(x0), cy(y0));
  q.p10 = s.Pixel(cx(x0 + 1), cy(y0));
  q.p01 = s.Pixel(cx(x0), cy(y0 + 1));
  q.p11 = s.Pixel(cx(x0 + 1), cy(y0 + 1));
  return q;
}

enum class TPut { Copy, Merge, Blend };

// Writes one drawn pixel: copied, or scaled by the master alpha and combined (nothing for a
// transparent one).
template <TPut Put>
[[gnu::always_inline]] inline bool PutPixel(TColor32 &d, TColor32 c, uint8_t master) {
  if constexpr (Put == TPut::Copy) {
    d = c;
  } else {
    c = ScaleFrontAlpha(c, master);
    const uint32_t fa = c >> 24;
    if (fa == 0) return false;
    if constexpr (Put == TPut::Merge)
      // The common cases of a merge first (an opaque front, a transparent back): the front.
      d = fa == 255 || (d >> 24) == 0 ? c : MergePixel(c, d);
    else
      d = BlendPixel(c, d);
  }
  return true;
}

// Where a row can pass over pixels: with `tiles`, the pixels whose filter position lies in an
// unmarked tile, as many as (u, v), moving by (du, dv) a pixel, surely stays within that tile's
// positions. The margin holds the rounding of the coordinates (which are computed afresh at every
// pixel, not added up).
class TSkipper {
 public:
  TSkipper(const TVisibleTiles *tiles, double du, double dv)
      : tiles_(tiles), du_(du), dv_(dv), ru_(du != 0 ? 1 / std::fabs(du) : 0),
        rv_(dv != 0 ? 1 / std::fabs(dv) : 0) {}
  bool Active() const { return tiles_ != nullptr; }
  // The pixels after the current one to pass over; -1 when the current one must be drawn.
  int64_t Skip(double u, double v, int32_t iu, int32_t iv) const {
    // A pixel that lands has its filter position between -1 and the bitmap's last pixel, so its
    // tile exists.
    const int64_t tx = (int64_t(iu) + 1) >> TVisibleTiles::Shift;
    const int64_t ty = (int64_t(iv) + 1) >> TVisibleTiles::Shift;
    if (tiles_->MarkedWithin(tx, ty)) return -1;
    constexpr double kMargin = 1e-3;
    const double lu = double(tx * TVisibleTiles::Side - 1), lv = double(ty * TVisibleTiles::Side - 1);
    double steps = 1e9;
    if (du_ > 0) steps = (lu + TVisibleTiles::Side - kMargin - u) * ru_;
    if (du_ < 0) steps = (u - lu - kMargin) * ru_;
    if (dv_ > 0) steps = std::min(steps, (lv + TVisibleTiles::Side - kMargin - v) * rv_);
    if (dv_ < 0) steps = std::min(steps, (v - lv - kMargin) * rv_);
    return steps >= 1 ? int64_t(steps) : 0;
  }

 private:
  const TVisibleTiles *tiles_;
  double du_, dv_, ru_, rv_;
};

// floor of a coordinate inside the int32 range, as an integer and as a double (the same value as
// Floor gives).
[[gnu::always_inline]] inline int32_t FloorInt(double u, double &f) {
  int32_t i = int32_t(u);
  f = double(i);
  if (f > u) {
    --i;
    f -= 1.0;
  }
  return i;
}

#if defined(__SSE2__)
// The draft filter of the 2 x 2 block whose upper row starts at r0 and lower row at r1, with the
// weights of TQuad::Filter (the same sums in another order: each stays below 65536).
[[gnu::always_inline]] inline TColor32 FilterAt(const TColor32 *r0, const TColor32 *r1, uint32_t wx,
                                               uint32_t wy) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i wxs = _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - wx)), _mm_set1_epi16(short(wx)));
  const __m128i wys = _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - wy)), _mm_set1_epi16(short(wy)));
  const __m128i up = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(r0)), zero), wxs);
  const __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(r1)), zero), wxs);
  // Each row's left and right halves added: the upper row's result, then the lower row's.
  const __m128i rows = _mm_srli_epi16(
      _mm_add_epi16(_mm_unpacklo_epi64(up, lo), _mm_unpackhi_epi64(up, lo)), 8);
  const __m128i v = _mm_mullo_epi16(rows, wys);
  const __m128i y = _mm_srli_epi16(_mm_add_epi16(v, _mm_unpackhi_epi64(v, v)), 8);
  return TColor32(_mm_cvtsi128_si32(_mm_packus_epi16(y, y)));
}
#endif

// One destination row of a turned or stretched draw over [x1, x2), every pixel of which maps into
// the source. u and v are computed as MapBack computes them, so that painting and hit testing
// agree bit for bit. True when a pixel was written.
// `row` holds the picture's pixels from x = `left` on. With `tiles` (for a draw that blends) the
// pixels whose filter position lies in an unmarked tile are passed over: they would combine a
// transparent colour, which leaves the picture as it is.
template <bool Draft, TPut Put>
bool TurnedRow(TColor32 *row, int64_t left, const TBitmap32 &src, const Inverse &inv, double yd,
               int64_t x1, int64_t x2, uint8_t master, const TVisibleTiles *tiles) {
  const double cy = inv.c * yd, dy = inv.d * yd;
  const int32_t w = src.Width(), h = src.Height();
  const TSkipper skipper(Put == TPut::Copy ? nullptr : tiles, inv.a, inv.b);
  bool any = false;
  double xd = double(x1);
  for (int64_t x = x1; x < x2; ++x, xd += 1.0) {
    const double u = inv.a * xd + cy + inv.e;
    const double v = inv.b * xd + dy + inv.f;
    double fu, fv;
    const int32_t iu = FloorInt(u, fu), iv = FloorInt(v, fv);
    if (skipper.Active()) {
      const int64_t k = skipper.Skip(u, v, iu, iv);
      if (k >= 0) {
        x += k;
        xd += double(k);
        continue;
      }
    }
    TColor32 c;
    if constexpr (Draft) {
#if defined(__SSE2__)
      if (uint32_t(iu) < uint32_t(w - 1) && uint32_t(iv) < uint32_t(h - 1)) {
        const TColor32 *r0 = src.ScanLine(iv) + iu, *r1 = r0 + w;
        // A filter of four transparent pixels is transparent: nothing to combine.
        if (Put != TPut::Copy && ((r0[0] | r0[1] | r1[0] | r1[1]) >> 24) == 0) continue;
        c = FilterAt(r0, r1, uint32_t((u - fu) * 256.0), uint32_t((v - fv) * 256.0));
      } else
#endif
      {
        const TQuad q = QuadAt(src, u, v);
        if (Put != TPut::Copy && q.Transparent()) continue;
        c = q.Filter();
      }
    } else {
      c = src.Pixel(PixelOf(u), PixelOf(v));
    }
    any |= PutPixel<Put>(row[x - left], c, master);
  }
  return any;
}

// A move between pixels (no turn, no stretch): u = x - E (rounded once), so the filter position
// of pixel x is x plus a constant and its weight is the same everywhere along the rows, as long
// as the constant fraction lies far enough from a weight's boundary that the rounding of the
// coordinate cannot cross it. The column offset and the weight of such a draw, or nothing.
struct TMoveBetweenPixels {
  int64_t dx = 0;  // the filter position of pixel x is x + dx
  uint32_t wx = 0;
};
std::optional<TMoveBetweenPixels> MoveBetweenPixels(const TAffineTransformation &t) {
  if (t.A != 1.0 || t.B != 0.0 || t.C != 0.0 || t.D != 1.0 || !(std::fabs(t.E) < 1 << 20) ||
      !(std::fabs(t.F) < 1 << 20))
    return std::nullopt;
  // 256 (x - E) = 256 x - 256 E: the position and the weight come from floor(-256 E).
  const double k = std::floor(-256.0 * t.E), fraction = -256.0 * t.E - k;
  constexpr double kGuard = 1.0 / (1 << 20);
  if (fraction < kGuard || fraction > 1 - kGuard) return std::nullopt;
  const int64_t K = int64_t(k);
  return TMoveBetweenPixels{K >> 8, uint32_t(K & 255)};
}

#if defined(__SSE2__)
// The interior part of a draft row of such a move: pixel x filters the 2 x 2 block at column
// x + dx of the source rows r0 and r1 (all inside the bitmap) with the weights wx, wy.
template <TPut Put>
bool MovedFilterRow(TColor32 *row, int64_t left, const TColor32 *r0, const TColor32 *r1,
                    int64_t dx, uint32_t wx, uint32_t wy, int64_t x1, int64_t x2, uint8_t master) {
  bool any = false;
  for (int64_t x = x1; x < x2; ++x) {
    const TColor32 *a = r0 + (x + dx), *b = r1 + (x + dx);
    if (Put != TPut::Copy && ((a[0] | a[1] | b[0] | b[1]) >> 24) == 0) continue;
    any |= PutPixel<Put>(row[x - left], FilterAt(a, b, wx, wy), master);
  }
  return any;
}

template <bool Draft>
bool TurnedRowOf(TPut put, TColor32 *row, int64_t left, const TBitmap32 &src, const Inverse &inv,
                 double yd, int64_t x1, int64_t x2, uint8_t master, const TVisibleTiles *tiles);

// A draft row of a move between pixels: its interior (every block inside the bitmap) with the
// constant weights, its ends as any turned row.
bool MovedRow(TPut put, TColor32 *row, int64_t left, const TBitmap32 &src, const Inverse &inv,
              double yd, int64_t x1, int64_t x2, uint8_t master, const TVisibleTiles *tiles,
              const TMoveBetweenPixels &move) {
  // The row's filter position and weight, as the turned row computes them.
  const double v = inv.b * 0.0 + inv.d * yd + inv.f;
  double fv;
  const int32_t iv = FloorInt(v, fv);
  const int32_t w = src.Width(), h = src.Height();
  if (uint32_t(iv) >= uint32_t(h - 1)) return TurnedRowOf<true>(put, row, left, src, inv, yd, x1, x2, master, tiles);
  const uint32_t wy = uint32_t((v - fv) * 256.0);
  const int64_t a = std::clamp<int64_t>(-move.dx, x1, x2), b = std::clamp<int64_t>(w - 1 - move.dx, a, x2);
  bool any = false;
  if (x1 < a) any |= TurnedRowOf<true>(put, row, left, src, inv, yd, x1, a, master, tiles);
  const TColor32 *r0 = src.ScanLine(iv), *r1 = r0 + w;
  switch (put) {
    case TPut::Copy: any |= MovedFilterRow<TPut::Copy>(row, left, r0, r1, move.dx, move.wx, wy, a, b, master); break;
    case TPut::Merge: any |= MovedFilterRow<TPut::Merge>(row, left, r0, r1, move.dx, move.wx, wy, a, b, master); break;
    case TPut::Blend: any |= MovedFilterRow<TPut::Blend>(row, left, r0, r1, move.dx, move.wx, wy, a, b, master); break;
  }
  if (b < x2) any |= TurnedRowOf<true>(put, row, left, src, inv, yd, b, x2, master, tiles);
  return any;
}
#endif

template <bool Draft>
bool TurnedRowOf(TPut put, TColor32 *row, int64_t left, const TBitmap32 &src, const Inverse &inv,
                 double yd, int64_t x1, int64_t x2, uint8_t master, const TVisibleTiles *tiles) {
  switch (put) {
    case TPut::Copy: return TurnedRow<Draft, TPut::Copy>(row, left, src, inv, yd, x1, x2, master, nullptr);
    case TPut::Merge: return TurnedRow<Draft, TPut::Merge>(row, left, src, inv, yd, x1, x2, master, tiles);
    case TPut::Blend: return TurnedRow<Draft, TPut::Blend>(row, left, src, inv, yd, x1, x2, master, tiles);
  }
  return false;
}

// `n` source pixels onto `row`.
template <TPut Put>
void ShiftedRow(TColor32 *row, const TColor32 *s, int64_t n, uint8_t master) {
  if constexpr (Put == TPut::Copy) {
    std::copy(s, s + n, row);
  } else {
    for (int64_t i = 0; i < n; ++i) PutPixel<Put>(row[i], s[i], master);
  }
}

// Calls f(x1, x2) for each part of the columns [left, right) of row y: the whole of them, or
// with `within` only the parts inside its runs.
template <typename F>
void ForEachPart(const TRowSpans *within, int32_t y, int64_t left, int64_t right, F f) {
  if (!within) {
    if (left < right) f(left, right);
    return;
  }
  for (const TRowSpans::TRun &run : within->Runs(y)) {
    const int64_t l = std::max<int64_t>(left, run.first), r = std::min<int64_t>(right, run.second);
    if (l < r) f(l, r);
  }
}

}  // namespace

void Transform(TBitmap32 &dest, const TBitmap32 &source, const TAffineTransformation &t,
               const TRect &destClip, const TRowSpans *within, const TVisibleTiles *visible) {
  if (source.Empty() || dest.Empty()) return;
  Inverse inv;
  if (!ComputeInverse(t, inv)) return;
  TRect area = IntersectRect(IntersectRect(destClip, dest.PictureRect()),
                             TransformedPixelBounds(source, t));
  if (area.IsEmpty()) return;
  const int64_t ox = dest.Origin.X, oy = dest.Origin.Y;
  const int32_t sw = source.Width(), sh = source.Height();
  const bool draft = source.Resampler() == TResamplerKind::Draft;
  const uint8_t master = source.MasterAlpha;
  const TPut put = source.DrawMode == dmOpaque       ? TPut::Copy
                   : source.CombineMode == cmMerge ? TPut::Merge
                                                   : TPut::Blend;
  bool any = false;
  // A move by whole pixels maps every pixel centre onto a pixel centre: both resamplers then
  // read exactly one source pixel, so rows can be combined directly (the same result).
  if (t.A == 1.0 && t.B == 0.0 && t.C == 0.0 && t.D == 1.0 && t.E == std::floor(t.E) &&
      t.F == std::floor(t.F) && std::fabs(t.E) < 1e9 && std::fabs(t.F) < 1e9) {
    const int64_t sx = int64_t(t.E), sy = int64_t(t.F);
    const int64_t x1 = std::max<int64_t>(area.Left, sx), x2 = std::min<int64_t>(area.Right, sx + sw);
    const int64_t y1 = std::max<int64_t>(area.Top, sy), y2 = std::min<int64_t>(area.Bottom, sy + sh);
    for (int64_t y = y1; y < y2; ++y) {
      any = true;
      ForEachPart(within, int32_t(y), x1, x2, [&](int64_t l, int64_t r) {
        const TColor32 *s = source.ScanLine(int32_t(y - sy)) + (l - sx);
        TColor32 *row = dest.ScanLine(int32_t(y - oy)) + (l - ox);
        switch (put) {
          case TPut::Copy: ShiftedRow<TPut::Copy>(row, s, r - l, master); break;
          case TPut::Merge: ShiftedRow<TPut::Merge>(row, s, r - l, master); break;
          case TPut::Blend: ShiftedRow<TPut::Blend>(row, s, r - l, master); break;
        }
      });
    }
    if (any) dest.Changed();
    return;
  }
  const TRowRanges ranges(inv, sw, sh);
  const std::optional<TMoveBetweenPixels> move = MoveBetweenPixels(t);
  for (int32_t y = area.Top; y < area.Bottom; ++y) {
    const double yd = y;
    ForEachPart(within, y, area.Left, area.Right, [&](int64_t x1, int64_t x2) {
      if (!ranges.Narrow(yd, x1, x2)) return;
      // Then to exactly those that land on a source pixel. The found pixel moves monotonically
      // along a row, so they form one run, and the narrowing above left at most a few pixels at
      // each end.
      auto lands = [&](int64_t x) {
        double u, v;
        MapBack(inv, double(x), yd, u, v);
        const int32_t px = PixelOf(u), py = PixelOf(v);
        return px >= 0 && py >= 0 && px < sw && py < sh;
      };
      while (x1 < x2 && !lands(x1)) ++x1;
      while (x2 > x1 && !lands(x2 - 1)) --x2;
      if (x1 >= x2) return;
      TColor32 *row = dest.ScanLine(int32_t(y - oy));
#if defined(__SSE2__)
      if (draft && move) {
        any |= MovedRow(put, row, ox, source, inv, yd, x1, x2, master, visible, *move);
        return;
      }
#endif
      if (draft)
        any |= TurnedRowOf<true>(put, row, ox, source, inv, yd, x1, x2, master, visible);
      else
        any |= TurnedRowOf<false>(put, row, ox, source, inv, yd, x1, x2, master, visible);
    });
  }
  if (any) dest.Changed();
}

namespace {

// The rows of a part of the source (a rectangle of filter positions) on the destination, and in
// each the pixels whose position lies in it: u in [Left, Right) and v in [Top, Bottom), by the
// narrowing of a draw with the divisions done once (conservative by a pixel at each end).
class TPartRows {
 public:
  TPartRows(const TAffineTransformation &t, const Inverse &inv, const TRect &p, const TRect &clip)
      : inv_(inv), p_(p), clip_(clip), ra_(inv.a != 0 ? 1 / inv.a : 0), rb_(inv.b != 0 ? 1 / inv.b : 0) {
    // The rows the part's corners reach, with pixels to spare.
    double ys[4], xs[4];
    t.Transform(p.Left, p.Top, xs[0], ys[0]);
    t.Transform(p.Right, p.Top, xs[1], ys[1]);
    t.Transform(p.Right, p.Bottom, xs[2], ys[2]);
    t.Transform(p.Left, p.Bottom, xs[3], ys[3]);
    top = std::max(clip.Top, ClampInt(std::floor(*std::min_element(ys, ys + 4)) - 2));
    bottom = std::min(clip.Bottom, ClampInt(std::ceil(*std::max_element(ys, ys + 4)) + 3));
  }
  int32_t top, bottom;
  bool Row(int32_t y, int64_t &x1, int64_t &x2) const {
    x1 = clip_.Left;
    x2 = clip_.Right;
    return AxisRangeBy(inv_.a, ra_, inv_.c * y + inv_.e, p_.Left, p_.Right, x1, x2) &&
           AxisRangeBy(inv_.b, rb_, inv_.d * y + inv_.f, p_.Top, p_.Bottom, x1, x2);
  }

 private:
  const Inverse &inv_;
  TRect p_, clip_;
  double ra_, rb_;
};

}  // namespace

TRowSpans TransformedPixelSpans(const TBitmap32 &source, const TAffineTransformation &t,
                                const TRect &clip, const TVisibleTiles *visible) {
  const TRect bounds = IntersectRect(TransformedPixelBounds(source, t), clip);
  Inverse inv;
  if (bounds.IsEmpty() || !ComputeInverse(t, inv)) return TRowSpans{};
  if (visible) {
    const std::vector<TRect> &parts = visible->Parts();
    if (parts.size() == 1) {
      // One part (a small picture mostly): one run per row, as they come.
      const TPartRows rows(t, inv, parts[0], bounds);
      std::vector<std::pair<int32_t, int32_t>> runs(size_t(std::max(0, rows.bottom - rows.top)));
      int64_t x1, x2;
      for (int32_t y = rows.top; y < rows.bottom; ++y)
        if (rows.Row(y, x1, x2)) runs[size_t(y - rows.top)] = {int32_t(x1), int32_t(x2)};
      return TRowSpans(rows.top, runs);
    }
    TRowSpans::TBuilder spans(bounds.Top, bounds.Bottom);
    for (const TRect &p : parts) AddTransformedPart(spans, t, p, bounds);
    return spans.Done();
  }
  // The rows that the draw's own narrowing (RowRange) leaves, so that what it paints lies inside.
  std::vector<std::pair<int32_t, int32_t>> runs(size_t(bounds.Height()));
  for (int32_t y = bounds.Top; y < bounds.Bottom; ++y) {
    int64_t x1 = bounds.Left, x2 = bounds.Right;
    if (RowRange(inv, source.Width(), source.Height(), double(y), x1, x2))
      runs[size_t(y - bounds.Top)] = {int32_t(x1), int32_t(x2)};
  }
  return TRowSpans(bounds.Top, std::move(runs));
}


void AddTransformedPart(TRowSpans::TBuilder &spans, const TAffineTransformation &t,
                        const TRect &positions, const TRect &clip) {
  Inverse inv;
  if (positions.IsEmpty() || clip.IsEmpty() || !ComputeInverse(t, inv)) return;
  const TPartRows rows(t, inv, positions, clip);
  int64_t x1, x2;
  for (int32_t y = rows.top; y < rows.bottom; ++y)
    if (rows.Row(y, x1, x2)) spans.Add(y, int32_t(x1), int32_t(x2));
}

void Transform(TBitmap32 &dest, const TBitmap32 &source, const TAffineTransformation &t) {
  Transform(dest, source, t, dest.PictureRect());
}
