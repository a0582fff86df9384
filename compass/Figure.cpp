#include "compass/Figure.h"

#include <cmath>
#include <cstdint>

#include "framework/mainwindow/ToolMainMath.h"
#include "platform/rtl/SysUtils.h"

using ToolMath::F32;
using ToolMath::Pi;

namespace Compass {

namespace {

// 2 pi as the readout of a circle's circumference has always used it.
constexpr long double TwoPi = 6.283185307179586L;
// pi as the 32-bit factor of a circle's inverses.
constexpr float PiSingle = 3.1415927f;

// Round, halves to even, for a new opening: nothing when the value is not finite or is not a
// whole 32-bit number of pixels (the range UnitsToPixels reads back; no desktop comes near it).
std::optional<long double> RoundOpening(long double v) {
  if (!std::isfinite(v)) return std::nullopt;
  v = std::nearbyint(v);
  if (v > INT32_MAX || v < INT32_MIN) return std::nullopt;
  return v;
}

TOpening Opening(std::optional<long double> r) {
  if (!r) return std::nullopt;
  return F32(*r);
}

}  // namespace

float DrawnRadius(float M, const TFigure &f) {
  if (f.Shape == 0 || f.Inscribed()) return M;
  return F32(static_cast<long double>(M) / std::cos(Pi / f.Shape));
}

bool ReadingValue(float M, const TUnit &u, float zoom, const TFigure &f, int32_t type,
                  long double &value) {
  if (!u.Usable) return false;
  const long double m = M, w = u.UnitNum, p = u.PixelNum, z = zoom;
  const long double n = f.Shape;
  const long double v = m / p * w * z;  // the radius in units
  switch (type) {
    case mtRadius: value = v; return true;
    case mtCircumference:
      if (f.Shape == 0)
        value = TwoPi * m / p * w * z;
      else if (!f.Inscribed())
        value = std::tan(Pi / n) * 2 * n * m / p * w * z;
      else
        value = std::sin(Pi / n) * 2 * n * m / p * w * z;
      return true;
    case mtArea:
      if (f.Shape == 0)
        value = v * v * Pi;
      else if (!f.Inscribed())
        value = v * v * (std::tan(Pi / n) * n);
      else
        value = v * v * (std::sin(Pi / n) * std::cos(Pi / n) * n);
      return true;
    default: return false;
  }
}

QString FormatReading(float M, const TUnit &u, float zoom, const TFigure &f, int32_t type) {
  long double value = 0;
  if (!ReadingValue(M, u, zoom, f, type, value)) return QString();
  QString pattern = QStringLiteral("0.");
  if (u.Decimals > 0) pattern += QString(u.Decimals, QLatin1Char('#'));
  return FormatFloat(pattern, value);
}

TFactors CircumferenceFactors(const TFigure &f) {
  if (f.Shape == 0) return {PiSingle, 1};
  const long double n = f.Shape;
  const float c = F32(n * std::sin(Pi / n));
  if (f.Inscribed()) return {c, 1};
  return {c, F32(std::cos(Pi / n))};
}

TFactors AreaFactors(const TFigure &f) {
  if (f.Shape == 0) return {PiSingle, 1};
  const long double n = f.Shape;
  if (f.Inscribed()) return {F32(n * std::sin(Pi / n) * std::cos(Pi / n)), 1};
  return {F32(n * std::sin(Pi / n)), F32(std::cos(Pi / n))};
}

int32_t UnitsToPixels(double Value, const TUnit &u, float zoom) {
  const long double pixels = u.PixelNum * static_cast<long double>(Value) / u.UnitNum / zoom;
  // The pattern "0" rounds halves away from zero; a result that is not a whole 32-bit number of
  // pixels (too large, or not a number at all) does not read back.
  return StrToInt(FormatFloat(QStringLiteral("0"), pixels));
}

TOpening CircumferenceInput(int Op, long double Value, float R, const TUnit &u, float zoom,
                            const TFigure &f) {
  const TFactors k = CircumferenceFactors(f);
  const long double e = 2.0L * k.c, d = k.d, r = R;
  try {
    switch (Op) {
      case 0: return F32(UnitsToPixels(double(Value * d / e), u, zoom));
      case 1: return Opening(RoundOpening((UnitsToPixels(double(Value * d), u, zoom) + e * r) / e));
      case 2: return Opening(RoundOpening((e * r - UnitsToPixels(double(Value * d), u, zoom)) / e));
      case 3: return Opening(RoundOpening(e * r * Value / e));
      case 4: return Opening(RoundOpening(e * r / Value / e));
      default: return std::nullopt;
    }
  } catch (const EConvertError &) {
    return std::nullopt;
  }
}

TOpening AreaInput(int Op, long double Value, float R, const TUnit &u, float zoom,
                   const TFigure &f) {
  const TFactors k = AreaFactors(f);
  const long double c = k.c, d = k.d, r = R;
  // The typed area as a whole number of pixels of a square's side, squared in 64 bits.
  auto hSquared = [&] {
    const int64_t h = UnitsToPixels(double(std::sqrt(Value * d)), u, zoom);
    return static_cast<long double>(h * h);
  };
  auto root = [](long double v) -> std::optional<long double> {
    if (!(v >= 0)) return std::nullopt;  // the root of a negative value
    return RoundOpening(std::sqrt(v));
  };
  try {
    switch (Op) {
      case 0: return F32(UnitsToPixels(double(std::sqrt(Value * d / c)), u, zoom));
      case 1: return Opening(root((hSquared() + c * r * r) / c));
      case 2: return Opening(root((c * r * r - hSquared()) / c));
      case 3: return Opening(root(c * r * r * Value / c));
      case 4: return Opening(root(c * r * r / Value / c));
      default: return std::nullopt;
    }
  } catch (const EConvertError &) {
    return std::nullopt;
  }
}

std::vector<TPixel64> PolygonCorners(float M, float radius, float shownAngle, const TFigure &f) {
  std::vector<TPixel64> corners;
  if (f.Shape < 3) return corners;  // the circle (and nothing for a figure of fewer sides)
  const int n = f.Shape;
  const long double theta = static_cast<long double>(shownAngle) * Pi / 180.0L;
  const long double m = M;
  // Drawn around the circle, the corners lie 1 / cos(pi / n) farther out; the products are
  // taken first, as they always were.
  const long double out = f.Inscribed() ? 1.0L : std::cos(Pi / n);
  const int64_t centre = ToolMath::RoundHalfEven(radius) + 1;
  corners.reserve(size_t(n));
  for (int i = 1; i <= n; ++i) {
    const long double a = f.Inscribed() ? 2 * Pi * i / n + theta : (i + 0.5L) * 2 * Pi / n + theta;
    const long double x = std::cos(a) * m, y = std::sin(a) * m;
    corners.push_back({ToolMath::RoundHalfEven(f.Inscribed() ? x : x / out) + centre,
                       ToolMath::RoundHalfEven(f.Inscribed() ? y : y / out) + centre});
  }
  return corners;
}

}  // namespace Compass
