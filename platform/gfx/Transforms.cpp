#include "platform/gfx/Transforms.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

inline TColor32 Bilinear(const TBitmap32 &s, double u, double v) {
  const double fu = std::floor(u), fv = std::floor(v);
  const int32_t w = s.Width(), h = s.Height();
  const int64_t x0 = int64_t(fu), y0 = int64_t(fv);
  const uint32_t wx = uint32_t(std::clamp((u - fu) * 256.0, 0.0, 256.0));
  const uint32_t wy = uint32_t(std::clamp((v - fv) * 256.0, 0.0, 256.0));
  auto cx = [w](int64_t x) { return int32_t(std::clamp<int64_t>(x, 0, w - 1)); };
  auto cy = [h](int64_t y) { return int32_t(std::clamp<int64_t>(y, 0, h - 1)); };
  const TColor32 p00 = s.Pixel(cx(x0), cy(y0)), p10 = s.Pixel(cx(x0 + 1), cy(y0));
  const TColor32 p01 = s.Pixel(cx(x0), cy(y0 + 1)), p11 = s.Pixel(cx(x0 + 1), cy(y0 + 1));
  // Two linear steps on the straight channels, red and blue (and alpha and green) in pairs.
  auto lerp = [](TColor32 a, TColor32 b, uint32_t w) {
    const uint32_t rb = (((a & 0x00FF00FFu) * (256 - w) + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * (256 - w) + ((b >> 8) & 0x00FF00FFu) * w)) & 0xFF00FF00u;
    return rb | ag;
  };
  return lerp(lerp(p00, p10, wx), lerp(p01, p11, wx), wy);
}

}  // namespace

void Transform(TBitmap32 &dest, const TBitmap32 &source, const TAffineTransformation &t,
               const TRect &destClip) {
  if (source.Empty() || dest.Empty()) return;
  Inverse inv;
  if (!ComputeInverse(t, inv)) return;
  TRect area = IntersectRect(IntersectRect(destClip, dest.BoundsRect()),
                             TransformedPixelBounds(source, t));
  if (area.IsEmpty()) return;
  const int32_t sw = source.Width(), sh = source.Height();
  const bool draft = source.Resampler() == TResamplerKind::Draft;
  const bool opaque = source.DrawMode == dmOpaque;
  const uint8_t master = source.MasterAlpha;
  const TCombineMode mode = source.CombineMode;
  bool any = false;
  // A move by whole pixels maps every pixel centre onto a pixel centre: both resamplers then
  // read exactly one source pixel, so rows can be combined directly (the same result).
  if (t.A == 1.0 && t.B == 0.0 && t.C == 0.0 && t.D == 1.0 && t.E == std::floor(t.E) &&
      t.F == std::floor(t.F) && std::fabs(t.E) < 1e9 && std::fabs(t.F) < 1e9) {
    const int64_t ox = int64_t(t.E), oy = int64_t(t.F);
    const int64_t x1 = std::max<int64_t>(area.Left, ox), x2 = std::min<int64_t>(area.Right, ox + sw);
    const int64_t y1 = std::max<int64_t>(area.Top, oy), y2 = std::min<int64_t>(area.Bottom, oy + sh);
    for (int64_t y = y1; y < y2; ++y) {
      const TColor32 *s = source.ScanLine(int32_t(y - oy)) - ox;
      TColor32 *row = dest.ScanLine(int32_t(y));
      for (int64_t x = x1; x < x2; ++x) {
        TColor32 c = s[x];
        if (opaque) {
          row[x] = c;
          continue;
        }
        c = ScaleFrontAlpha(c, master);
        const uint32_t a = c >> 24;
        if (a == 0) continue;
        row[x] = a == 255 ? c : CombinePixel(c, row[x], mode);
      }
      any = true;
    }
    if (any) dest.Changed();
    return;
  }
  for (int32_t y = area.Top; y < area.Bottom; ++y) {
    int64_t x1 = area.Left, x2 = area.Right;
    const double yd = y;
    // Narrow the row to the pixels whose inverse image can lie in the source.
    if (!AxisRange(inv.a, inv.c * yd + inv.e, -1.0, sw, x1, x2)) continue;
    if (!AxisRange(inv.b, inv.d * yd + inv.f, -1.0, sh, x1, x2)) continue;
    TColor32 *row = dest.ScanLine(y);
    for (int64_t x = x1; x < x2; ++x) {
      double u, v;
      MapBack(inv, double(x), yd, u, v);
      const int32_t px = PixelOf(u), py = PixelOf(v);
      if (px < 0 || py < 0 || px >= sw || py >= sh) continue;
      TColor32 c = draft ? Bilinear(source, u, v) : source.Pixel(px, py);
      if (opaque) {
        row[x] = c;
      } else {
        c = ScaleFrontAlpha(c, master);
        if ((c >> 24) == 0) continue;
        row[x] = CombinePixel(c, row[x], mode);
      }
      any = true;
    }
  }
  if (any) dest.Changed();
}

void Transform(TBitmap32 &dest, const TBitmap32 &source, const TAffineTransformation &t) {
  Transform(dest, source, t, dest.BoundsRect());
}
