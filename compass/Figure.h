#pragma once
// The compass's figure without a window: the circle or regular polygon that the pencil describes
// around the needle point, its reading (radius, circumference or area in a unit) and the
// inverses that turn a shown circumference or area back into an opening. All arithmetic between
// the stored 32-bit values runs in 80-bit extended precision (long double), as the tool has
// always computed it; the corners of a polygon depend on it (a double would round some of them
// to the other pixel).

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace Compass {

// The figure: Shape 0 the circle, 3..39 the sides of a regular polygon; Scribe 1 inscribed in
// the circle of the opening (its corners on that circle), otherwise drawn around it (its sides
// touch it). The options hold both in these ranges.
struct TFigure {
  int32_t Shape = 0;
  int32_t Scribe = 0;
  bool Inscribed() const { return Scribe == 1; }
  bool operator==(const TFigure &) const = default;
};

// What the reading needs of the selected unit: its calibration (pixels per UnitNum units) and
// decimal places, and whether it can convert at all (a unit grown by an automation client has
// no calibration).
struct TUnit {
  long double PixelNum = 1, UnitNum = 1;
  int32_t Decimals = 0;
  bool Usable = true;
};

// The reading's measure types.
enum TMeasureType { mtRadius = 0, mtCircumference = 1, mtArea = 2 };

// The largest distance of the figure from the needle point: the opening M, or M / cos(pi / n)
// for a polygon drawn around the circle (its corners), as a 32-bit value.
float DrawnRadius(float M, const TFigure &f);

// The reading of an opening of M pixels in the unit, times `zoom`, for the measure type: the
// radius, or the figure's circumference or area. False for a unit that cannot convert or an
// unknown measure type.
bool ReadingValue(float M, const TUnit &u, float zoom, const TFigure &f, int32_t type,
                  long double &value);
// The reading as the readout shows it: at least one integer digit, at most the unit's decimal
// places, no trailing zeros, the user's decimal separator. Empty when there is no reading.
QString FormatReading(float M, const TUnit &u, float zoom, const TFigure &f, int32_t type);

// The factors of the inverses: with R the radius in units, circumference = 2c R / d and
// area = c R^2 / d. 32-bit values.
struct TFactors {
  float c = 0, d = 1;
};
TFactors CircumferenceFactors(const TFigure &f);
TFactors AreaFactors(const TFigure &f);

// `Value` units as whole pixels of the unit at `zoom` (PixelNum * Value / UnitNum / zoom,
// rounded with halves away from zero). Raises EConvertError when the result is not a number or
// lies beyond the 32-bit range.
int32_t UnitsToPixels(double Value, const TUnit &u, float zoom);

// The new opening (whole pixels) that makes the figure's circumference or area as `Op` asks:
// 0 set to Value, 1 increased by it, 2 decreased by it, 3 multiplied by it, 4 divided by it,
// from the opening R (pixels). Nothing when it cannot be computed: a conversion that fails, the
// root of a negative value, a result that is not finite or not a whole 32-bit number of pixels,
// an Op outside 0..4.
using TOpening = std::optional<float>;
TOpening CircumferenceInput(int Op, long double Value, float R, const TUnit &u, float zoom,
                            const TFigure &f);
TOpening AreaInput(int Op, long double Value, float R, const TUnit &u, float zoom,
                   const TFigure &f);

// The corners of a polygon figure, in pixels of the figure's square (side Round(2 * radius) + 4,
// the needle point at pixel (Round(radius) + 1, Round(radius) + 1)) for the opening M (a whole
// number), the drawn radius and the shown angle (degrees): corner i (1..n) at angle
// 2 pi i / n + angle on the circle of the opening (inscribed; corner n on the pencil point), or
// at (i + 0.5) 2 pi / n + angle and distance M / cos(pi / n) (drawn around; the middle of the
// last side on the pencil point). Empty for the circle. 64-bit, whatever the size.
struct TPixel64 {
  int64_t X = 0, Y = 0;
  bool operator==(const TPixel64 &) const = default;
};
std::vector<TPixel64> PolygonCorners(float M, float radius, float shownAngle, const TFigure &f);

}  // namespace Compass
