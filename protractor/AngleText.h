#pragma once
// The protractor's reading: the clockwise angle from arm A to arm B, less the zero offset, as a
// number and as a text in the selected unit (padding, decimals, fractions of 1 or of pi, negative
// angles above 180 degrees).

#include <QString>

namespace Protractor {

// What the reading needs of the selected unit.
struct TAngleUnitFormat {
  QString Name;
  long double PixelNum = 1;  // PixelNum degrees equal UnitNum units
  long double UnitNum = 1;
  int Decimals = 2;
  int Padding = 0;
  int Denominator = 0;
  bool NumeratorIsPI = false;
  bool NegativeAngles = false;
};

struct TReading {
  float ShownValue = 0;  // the reading as a number, with exactly the shown precision
  QString Text;          // the readout text
};

// The number pattern of a unit: "0" x Padding (at least one), ".", "#" x Decimals.
QString AnglePattern(int Padding, int Decimals);

// Greatest common divisor by Euclid's algorithm (the remainder takes the sign of A).
int Gcd(int A, int B);

// A reduced fraction N/D, or a reduced multiple of pi.
QString FormatFraction(int N, int D, bool IsPi);

// The clockwise angle from arm A to arm B less the zero offset, in [0, 360).
float RelativeAngle(float ShownAngleA, float ShownAngleB, float ZeroOffset);

// The reading of the two shown angles in `unit`. `withText` false computes ShownValue only (while a
// number is being typed). A unit whose calibration is not a pair of positive finite numbers gives
// the value 0 and an empty text.
TReading ComputeReading(float ShownAngleA, float ShownAngleB, float ZeroOffset,
                        const TAngleUnitFormat &unit, bool withText = true);

}  // namespace Protractor
