#pragma once
// Basic types of the 32-bit graphics layer: ARGB colours, class-library colour values, integer,
// float and 16.16 fixed-point geometry, and the conversions between them.
//
// Pixels are straight (not premultiplied) ARGB in one uint32_t: alpha in bits 24-31, red 16-23,
// green 8-15, blue 0-7 (the memory layout of QImage::Format_ARGB32 on little-endian machines).

#include <QString>
#include <climits>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/rtl/SysUtils.h"

using TColor32 = uint32_t;
// A class-library colour value: red in bits 0-7, green 8-15, blue 16-23; a negative value is a
// system colour whose index is its low byte.
using TColor = int32_t;
// 16.16 fixed point (value x 65536).
using TFixed = int32_t;

constexpr TFixed FixedOne = 65536;
constexpr TColor32 clBlack32 = 0xFF000000u;
constexpr TColor32 clWhite32 = 0xFFFFFFFFu;
constexpr TColor32 clTransparent32 = 0x00000000u;

// A failure of the graphics layer (an unreadable image, a bitmap size beyond the limits).
class EGraphicsError : public Exception {
 public:
  using Exception::Exception;
};

struct TPoint {
  int32_t X = 0, Y = 0;
  bool operator==(const TPoint &) const = default;
};

// Left, Top, Right, Bottom; Right and Bottom are exclusive.
struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TRect &) const = default;
  // Width and height in 64 bits, so that hostile values cannot overflow.
  int64_t Width() const { return int64_t(Right) - Left; }
  int64_t Height() const { return int64_t(Bottom) - Top; }
  // All four numbers 0 (the skin files' notion of "not given").
  bool IsZero() const { return Left == 0 && Top == 0 && Right == 0 && Bottom == 0; }
  // No pixel inside.
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
};

inline TRect MakeRect(int32_t l, int32_t t, int32_t r, int32_t b) { return TRect{l, t, r, b}; }
// The common part of two rectangles (an empty rectangle when they do not overlap).
TRect IntersectRect(const TRect &a, const TRect &b);
// The smallest rectangle holding both; an empty rectangle counts as nothing.
TRect UnionRect(const TRect &a, const TRect &b);

struct TFloatPoint {
  float X = 0, Y = 0;
  bool operator==(const TFloatPoint &) const = default;
};

struct TFloatRect {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TFloatRect &) const = default;
};

struct TFixedPoint {
  TFixed X = 0, Y = 0;
  bool operator==(const TFixedPoint &) const = default;
};
using TArrayOfFixedPoint = std::vector<TFixedPoint>;

// Saturating conversions (an out-of-range cast would be undefined): NaN gives 0.
TFixed Fixed(double value);                       // value x 65536, rounded to nearest (half even)
// The same, inline (used per pixel).
inline TFixed FixedInline(double value) {
  const double v = value * 65536.0;
  if (!(v > -2147483648.5)) return v != v ? 0 : INT32_MIN;  // NaN -> 0
  if (!(v < 2147483647.5)) return INT32_MAX;
  // Rounds to nearest, halves to even, in the default rounding mode (as nearbyint does).
#if defined(__SSE2__)
  return TFixed(_mm_cvtsd_si32(_mm_set_sd(v)));
#else
  return TFixed(std::lrint(v));
#endif
}
TFixedPoint FixedPoint(double x, double y);
TFixedPoint FixedPoint(int32_t x, int32_t y);     // whole pixels, saturated to +-32767
inline int32_t FixedRound(TFixed value) {    // (value + 32767) >> 16: halves round down
  return int32_t((int64_t(value) + 32767) >> 16);
}
int32_t SaturateToInt32(double value);            // truncates

// Colour components.
inline uint8_t AlphaComponent(TColor32 c) { return uint8_t(c >> 24); }
inline uint8_t RedComponent(TColor32 c) { return uint8_t(c >> 16); }
inline uint8_t GreenComponent(TColor32 c) { return uint8_t(c >> 8); }
inline uint8_t BlueComponent(TColor32 c) { return uint8_t(c); }
inline TColor32 Color32(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  return (TColor32(a) << 24) | (TColor32(r) << 16) | (TColor32(g) << 8) | b;
}
inline TColor32 SetAlpha(TColor32 c, uint8_t a) { return (c & 0x00FFFFFFu) | (TColor32(a) << 24); }

// A class-library colour value as an opaque 32-bit colour (red and blue swapped, alpha 255).
// A negative value is a system colour: its low byte selects an entry of a fixed table of the
// usual window colours (unknown entries give black).
TColor32 Color32(TColor c);
// The other way: the colour part of a 32-bit colour as a class-library value.
TColor WinColor(TColor32 c);
