/*
 * Solves one drag step of an axis as a triangle problem and clamps stored lengths. The gap between
 * the axis tip and the grabbed point is taken from the old pointer position, then held fixed while
 * the new angle and length are solved for the new position. A zero length or a zero gap leaves no
 * triangle and takes its own branch.
 */
#include "framework/mainwindow/DragGeometry.h"

#include <algorithm>
#include <cmath>

#include "framework/mainwindow/ToolMainMath.h"

using namespace ToolMath;

namespace ToolDrag {

namespace {

long double Dist(TPointF a, TPointF b) {
  const long double dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

float AngleFrom(TPointF V, TPointF p) { return AngleOfOffset(p.x - V.x, p.y - V.y); }

}  // namespace

TAxisState DragAxisGeometry(TAxisState axis, TPointF V, TPointF Last, TPointF Now, bool LengthOnly,
                            bool KeepLength) {
  float f = axis.Angle;
  const float g = axis.Length;
  float length = g;

  const long double rad = static_cast<long double>(f) * Pi / 180.0L;
  TPointF T;
  T.x = F32(V.x + g * std::cos(rad));
  T.y = F32(V.y + g * std::sin(rad));

  const float t1 = AngleFrom(V, Now);
  const float t0 = AngleFrom(V, Last);

  float A = F32(Dist(T, Last));
  // The sign tells on which side of the axis the grab lies: negative when the axis angle is the
  // larger one. It carries through the sine and cosine rules below.
  if (static_cast<long double>(f) + 360.0L > Deg(t0) + 360.0L) A = -A;
  const float H = F32(Dist(Last, V));
  const float Q = F32(Dist(Now, V));

  if (g == 0) {
    // A collapsed axis starts growing only once the pointer has moved at least 0.1 pixel farther
    // from the vertex.
    if (KeepLength || static_cast<long double>(Q) - H < 0.1L) {
      length = 0;
    } else if (!LengthOnly) {
      length = 1;
    } else {
      const float a = FoldOnce(f);
      const float b = FoldOnce(F32(Deg(t1)));
      const long double D = std::fabs(static_cast<long double>(b) - a);
      // Differences above 270 are small turns across 0: 350 and 10 differ by 340 but lie 20
      // degrees apart.
      length = (D < 90 || D > 270) ? 1.0f : 0.0f;
    }
    if (!LengthOnly) f = F32(f + Deg(static_cast<long double>(t1) - t0));
  } else if (A == 0) {
    if (!KeepLength) length = Q;
    if (!LengthOnly) f = F32(f + Deg(static_cast<long double>(t1) - t0));
  } else {
    const long double gl = g, Hl = H, Al = A, Ql = Q;
    // Cosine rule for the angle at the tip. With V (0, 0), angle 0, length 100 and Last (100, 10),
    // the gap is 10 and w is 90 degrees; moving to (200, 10) then gives angle 0 and length 200.
    const float cosArg = F32((gl * gl - Hl * Hl + Al * Al) / (2.0L * gl * Al));
    const float w = F32(std::acos(static_cast<long double>(ClampToOne(cosArg))));
    float e = 0;
    // With the pointer on the vertex the sine rule would divide by zero, so e stays 0.
    if (Q != 0) {
      const float sinArg = F32(std::sin(static_cast<long double>(w)) * Al / Ql);
      e = F32(std::asin(static_cast<long double>(ClampToOne(sinArg))));
    }
    const float b = F32(Deg(static_cast<long double>(t1) - e));
    const float old = f;
    if (!LengthOnly) f = b;
    if (!KeepLength) {
      const float gamma = F32(Pi - e - w);
      // Rounding can leave the square a hair below 0 where the pointer lies on the arm's line.
      const long double sq = Ql * Ql + Al * Al - 2.0L * Ql * Al * std::cos(static_cast<long double>(gamma));
      const float P = F32(std::sqrt(std::max(0.0L, sq)));
      if (!LengthOnly) {
        length = P;
      } else {
        const float fa = FoldOnce(old);
        const float fb = FoldOnce(b);
        const long double a = fa, bb = fb;
        const long double D = std::fabs(bb - a);
        // The angle is fixed here, so the solved direction only decides whether the length
        // survives. From 200 to 215 it is kept; from 90 to 105 it becomes 0.
        const bool keep = D < 10 || D > 350 || (180 < a && a <= 270 && bb > a && D < a - 90) ||
                          (270 < a && a < 315 && bb < a && D < a - 135) ||
                          (a == 315 && (bb > a || bb < a - 180));
        length = keep ? P : 0.0f;
      }
    }
  }
  return {f, length};
}

float ClampLength(float length, int32_t MaxLength) {
  // NaN fails both comparisons below and would otherwise come out unchanged.
  if (std::isnan(length)) return 0;
  if (length < 1.0f) length = 0;
  if (length > MaxLength) length = static_cast<float>(MaxLength);
  return static_cast<float>(std::nearbyint(static_cast<long double>(length)));
}

}  // namespace ToolDrag
