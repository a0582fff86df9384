#include "protractor/AngleText.h"

#include <algorithm>
#include <cmath>

#include "framework/mainwindow/ToolMainMath.h"
#include "platform/rtl/SysUtils.h"

using namespace ToolMath;

namespace Protractor {

namespace {
// Bounds of the pattern: beyond them a float has no more digits to show, and a units file or an
// automation client could otherwise ask for a pattern of millions of characters.
constexpr int MaxDecimals = 18;
constexpr int MaxPadding = 40;
}  // namespace

QString AnglePattern(int Padding, int Decimals) {
  Padding = std::min(Padding, MaxPadding);
  Decimals = std::min(Decimals, MaxDecimals);
  QString p = Padding > 0 ? QString(Padding, QLatin1Char('0')) : QStringLiteral("0");
  p += QLatin1Char('.');
  if (Decimals > 0) p += QString(Decimals, QLatin1Char('#'));
  return p;
}

int Gcd(int A, int B) {
  while (B != 0) {
    const int r = A % B;
    A = B;
    B = r;
  }
  return A;
}

QString FormatFraction(int N, int D, bool IsPi) {
  if (N == 0) return QStringLiteral("0");
  int g = Gcd(N, D);
  if (g == 0) g = 1;
  const int n = N / g, d = D / g;
  const QString pi(QChar(0x03C0));
  if (IsPi) {
    if (n == 1 && d == 1) return pi;
    if (n == 1) return pi + QLatin1Char('/') + QString::number(d);
    if (d == 1) return QString::number(n) + pi;
    return QString::number(n) + pi + QLatin1Char('/') + QString::number(d);
  }
  if (n == 1 && d == 1) return QStringLiteral("1");
  if (d == 1) return QString::number(n);
  return QString::number(n) + QLatin1Char('/') + QString::number(d);
}

float RelativeAngle(float ShownAngleA, float ShownAngleB, float ZeroOffset) {
  const float a = NormalizeAngle(ShownAngleA);
  const float b = NormalizeAngle(ShownAngleB);
  const float diff = F32(static_cast<long double>(b) - a);
  const float less = F32(static_cast<long double>(diff) - ZeroOffset);
  return NormalizeAngle(less);
}

namespace {

// The smallest n >= 0 whose fraction n/d (or n/d * pi) formats to `text`, or -1. The matching
// fractions form one run around the text's own value, so the search starts just below it instead
// of counting up from 0 (which, for a large denominator, would take billions of steps). When that
// run is longer than a few steps its first member lies within the first few candidates, so a
// bounded number of candidates finds it; and only numerators that FormatFraction can show (at
// most INT32_MAX) are worth looking at, so the count never leaves the range where adding 1 to it
// changes it.
int64_t FindFraction(const QString &text, const QString &pattern, const TAngleUnitFormat &u) {
  constexpr int64_t MaxCandidates = 64;
  long double t = 0;
  if (!TryStrToFloat(text, t)) return -1;
  const int dec = std::clamp(u.Decimals, 0, MaxDecimals);
  const long double h = 0.5L * std::pow(10.0L, -dec);
  const long double scale = u.NumeratorIsPI ? Pi : 1.0L;
  const long double d = u.Denominator;
  const long double lo = std::max(0.0L, std::floor((t - h) * d / scale) - 2);
  const long double hi = std::ceil((t + h) * d / scale) + 2;
  if (!(lo <= hi) || lo > INT32_MAX) return -1;
  const int64_t first = static_cast<int64_t>(lo);
  const int64_t last = std::min<int64_t>(
      {first + MaxCandidates, INT32_MAX, static_cast<int64_t>(std::min<long double>(hi, INT32_MAX))});
  for (int64_t n = first; n <= last; ++n) {
    const long double c = static_cast<long double>(n) / d * scale;
    if (!(c * u.PixelNum / u.UnitNum < 360)) break;
    if (FormatFloat(pattern, c) == text) return n;
  }
  return -1;
}

}  // namespace

TReading ComputeReading(float ShownAngleA, float ShownAngleB, float ZeroOffset,
                        const TAngleUnitFormat &u, bool withText) {
  TReading r;
  if (!(std::isfinite(u.PixelNum) && std::isfinite(u.UnitNum) && u.PixelNum > 0 && u.UnitNum > 0))
    return r;
  const QString pattern = AnglePattern(u.Padding, u.Decimals);
  const float rel = RelativeAngle(ShownAngleA, ShownAngleB, ZeroOffset);
  const long double value = static_cast<long double>(rel) / u.PixelNum * u.UnitNum;
  if (!std::isfinite(value)) return r;
  long double parsed = 0;
  if (TryStrToFloat(FormatFloat(pattern, value), parsed)) r.ShownValue = F32(parsed);
  if (!withText) return r;

  bool negative = false;
  QString text;
  if (u.NegativeAngles && rel > 180) {
    text = FormatFloat(pattern, std::fabs(static_cast<long double>(rel) - 360) / u.PixelNum * u.UnitNum);
    negative = true;
  } else {
    text = FormatFloat(pattern, value);
  }
  if (u.Denominator > 0) {
    const int64_t n = FindFraction(text, pattern, u);
    if (n >= 0) text = FormatFraction(int(n), u.Denominator, u.NumeratorIsPI);
  }
  if (negative) text = QLatin1Char('-') + text;
  r.Text = text;
  return r;
}

}  // namespace Protractor
