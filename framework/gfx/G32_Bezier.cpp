// Cubic Bezier chains and the ellipse of TBitmap32Ex, flattened in 16.16 fixed point into the
// shared PointBuffer and drawn with DrawPoly.
//
// The shapes that use these can be far larger than the bitmap they are drawn on (the compass's
// figure at a wide opening), so every sum and distance is taken in 64 bits: two 32-bit fixed
// coordinates can be 2^32 apart. Where 32 bits were enough the results are the same numbers.

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "framework/gfx/G32_Interface.h"

namespace {

TFixed Saturate(int64_t v) {
  return TFixed(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                    std::numeric_limits<int32_t>::max()));
}

int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

// Grows PointBuffer by 512 entries; false when it may not grow (at its limit, or out of memory).
bool GrowPointBuffer() {
  if (PointBuffer.size() + 512 > MaxPointBufferLength) return false;
  try {
    PointBuffer.resize(PointBuffer.size() + 512);
  } catch (const std::bad_alloc &) {
    return false;
  }
  return true;
}

// What SubdivideBezier reads from the FlattenBezier that called it.
struct TFlattening {
  int64_t tolerance;
  TFixedRect rect;
};

void AppendThree(TFixedPoint a, TFixedPoint b, TFixedPoint c) {
  AppendPoint(a);
  AppendPoint(b);
  AppendPoint(c);
}

// Splits p0..p3 at its middle until each piece is flat enough, appending each accepted piece's
// last three points. The recursion ends because integer midpoints halve a piece's extent (up to
// a unit or two) at each level: from the widest 32-bit piece to the one-pixel minimum tolerance
// that takes about twenty levels.
void SubdivideBezier(const TFlattening &f, TFixedPoint p0, TFixedPoint p1, TFixedPoint p2,
                     TFixedPoint p3, bool cull) {
  if (p0 == p1 && p2 == p3) {  // a straight line
    AppendThree(p1, p2, p3);
    return;
  }
  if (cull && FourOutsideOneSide(p0, p1, p2, p3, f.rect)) {  // cannot touch the bitmap
    AppendThree(p1, p2, p3);
    return;
  }
  // Half the buffer is kept free: the returns up the recursion append without checking again.
  if (int64_t(PointCount) >= int64_t(PointBuffer.size() / 2) - 4 && !GrowPointBuffer()) {
    AppendThree(p1, p2, p3);
    return;
  }
  const TFixedPoint a = MidPoint(p1, p0), b = MidPoint(p2, p1), c = MidPoint(p3, p2);
  const TFixedPoint d = MidPoint(a, b), e = MidPoint(b, c), m = MidPoint(d, e);
  if (ControlPolygonLength(p0, a, d, m) > f.tolerance)
    SubdivideBezier(f, p0, a, d, m, cull);
  else
    AppendThree(a, d, m);
  if (ControlPolygonLength(m, e, c, p3) > f.tolerance)
    SubdivideBezier(f, m, e, c, p3, cull);
  else
    AppendThree(e, c, p3);
}

}  // namespace

TFixedRect RectToFixed(const TRect &Rect) {
  return TFixedRect{Saturate(int64_t(Rect.Left) * FixedOne), Saturate(int64_t(Rect.Top) * FixedOne),
                    Saturate(int64_t(Rect.Right) * FixedOne),
                    Saturate(int64_t(Rect.Bottom) * FixedOne)};
}

bool IsEmptyFixedRect(const TFixedRect &Rect) {
  return Rect.Left == 0 && Rect.Top == 0 && Rect.Right == 0 && Rect.Bottom == 0;
}

int64_t ManhattanDistance(TFixedPoint a, TFixedPoint b) {
  return Abs64(int64_t(b.X) - a.X) + Abs64(int64_t(b.Y) - a.Y);
}

TFixedPoint MidPoint(TFixedPoint a, TFixedPoint b) {
  // The mean of two 32-bit values always fits 32 bits; C++ division truncates toward zero.
  return TFixedPoint{TFixed((int64_t(a.X) + b.X) / 2), TFixed((int64_t(a.Y) + b.Y) / 2)};
}

TFixedPoint FixedPointOf(TFixed x, TFixed y) { return TFixedPoint{x, y}; }

int Outcode(TFixedPoint p, const TFixedRect &Rect) {
  if (p.X > Rect.Right) return 1;
  if (p.Y > Rect.Bottom) return 3;
  if (p.X < Rect.Left) return 0;
  if (p.Y < Rect.Top) return 2;
  return 4;
}

bool AllOutsideOneSide(const TArrayOfFixedPoint &Points, const TFixedRect &Rect) {
  if (Points.empty()) return true;
  const int c = Outcode(Points[0], Rect);
  if (c == 4) return false;
  return std::all_of(Points.begin() + 1, Points.end(),
                     [&](const TFixedPoint &p) { return Outcode(p, Rect) == c; });
}

bool FourOutsideOneSide(TFixedPoint p0, TFixedPoint p1, TFixedPoint p2, TFixedPoint p3,
                        const TFixedRect &Rect) {
  const int c = Outcode(p0, Rect);
  return c != 4 && Outcode(p1, Rect) == c && Outcode(p2, Rect) == c && Outcode(p3, Rect) == c;
}

void AppendPoint(TFixedPoint p) {
  // The flattening keeps half the buffer free, so this grows only for a caller that does not.
  if (size_t(PointCount) >= PointBuffer.size()) PointBuffer.resize(PointBuffer.size() + 512);
  PointBuffer[size_t(PointCount)] = p;
  ++PointCount;
}

int64_t ControlPolygonLength(TFixedPoint p0, TFixedPoint p1, TFixedPoint p2, TFixedPoint p3) {
  return ManhattanDistance(p0, p1) + ManhattanDistance(p1, p2) + ManhattanDistance(p2, p3);
}

void FlattenBezier(const TArrayOfFixedPoint &Points, int64_t Tolerance, const TFixedRect &Rect) {
  ResetPointBuffer();
  if (Points.empty()) return;
  AppendPoint(Points[0]);
  // Integer midpoints stop shrinking a piece once it is a unit or two across, so a tolerance of a
  // few units would never be met; finer than a pixel, the pieces only multiply.
  const TFlattening f{std::max(Tolerance, MinBezierTolerance), Rect};
  const bool cull = !IsEmptyFixedRect(Rect);
  for (size_t off = 0; off + 4 <= Points.size(); off += 3)
    SubdivideBezier(f, Points[off], Points[off + 1], Points[off + 2], Points[off + 3], cull);
}

void TBitmap32Ex::PolyBezier(const TArrayOfFixedPoint &Points, TColor32 Color, int32_t Flags,
                             bool Closed, int32_t FillMode) {
  const size_t n = Points.size();
  if (n <= 1 || (n - 1) % 3 != 0) return;
  const TFixedRect r = RectToFixed(TRect{0, 0, Width(), Height()});
  if (AllOutsideOneSide(Points, r)) return;
  FlattenBezier(Points, int64_t(BezierTolerance) * FixedOne, r);
  // Every third entry lies on the curve: the start point and each flattened piece's end point.
  const size_t count = size_t(PointCount - 1) / 3 + 1;
  TArrayOfFixedPoint polyline(count);
  for (size_t i = 0; i < count; ++i) polyline[i] = PointBuffer[3 * i];
  DrawPoly(polyline, Color, Flags, Closed, FillMode);
}

void TBitmap32Ex::PolyBezierOffset(TArrayOfFixedPoint &Points, TColor32 Color, int32_t Flags,
                                   bool Closed, int32_t FillMode) {
  for (TFixedPoint &p : Points) {
    p.X = Saturate(int64_t(p.X) - OffsetX);
    p.Y = Saturate(int64_t(p.Y) - OffsetY);
  }
  PolyBezier(Points, Color, Flags, Closed, FillMode);
}

TArrayOfFixedPoint EllipseBezierPoints(const TFixedRect &Rect) {
  const TFixedPoint c = MidPoint(TFixedPoint{Rect.Left, Rect.Top}, TFixedPoint{Rect.Right, Rect.Bottom});
  // Taken in 80 bits and truncated toward zero; at most 0.28 * 2^32, so the arms fit 32 bits.
  const int64_t dx = int64_t(std::trunc((int64_t(Rect.Right) - Rect.Left) * EllipseFactor));
  const int64_t dy = int64_t(std::trunc((int64_t(Rect.Bottom) - Rect.Top) * EllipseFactor));
  const TFixed l = Rect.Left, t = Rect.Top, r = Rect.Right, b = Rect.Bottom;
  // The factor is below 1/2, so cx +- dx and cy +- dy lie between the sides; saturating only
  // keeps that from resting on the argument.
  const TFixed xl = Saturate(c.X - dx), xr = Saturate(c.X + dx);
  const TFixed yt = Saturate(c.Y - dy), yb = Saturate(c.Y + dy);
  return {{l, c.Y}, {l, yt},  {xl, t},  {c.X, t},  {xr, t},  {r, yt}, {r, c.Y},
          {r, yb},  {xr, b},  {c.X, b}, {xl, b},   {l, yb},  {l, c.Y}};
}

void TBitmap32Ex::Ellipse(const TFixedRect &Rect, TColor32 Color, int32_t Flags) {
  TArrayOfFixedPoint points = EllipseBezierPoints(Rect);
  PolyBezierOffset(points, Color, Flags, true, 0);
}
