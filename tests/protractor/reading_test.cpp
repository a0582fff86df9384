// The protractor's reading: number, text, fractions of 1 and of pi, negative angles.
#include <gtest/gtest.h>

#include "framework/ProgramIdentity.h"
#include "platform/rtl/SysUtils.h"
#include "protractor/AngleText.h"

using namespace Protractor;

namespace {
TAngleUnitFormat Degrees() {
  TAngleUnitFormat u;
  u.Name = "Degrees";
  return u;
}
// A reading is angle / PixelNum * UnitNum, so 180 pixels to pi units makes 90 read pi/2.
// Denominator 4 with NumeratorIsPI asks for multiples of pi/4.
TAngleUnitFormat Radians() {
  TAngleUnitFormat u;
  u.Name = "Radians";
  u.PixelNum = 180;
  u.UnitNum = 3.14159265358979323846L;
  u.Denominator = 4;
  u.NumeratorIsPI = true;
  return u;
}
// The zero offset comes last here so that it can default to 0; ComputeReading takes it third,
// before the unit.
QString Text(float a, float b, const TAngleUnitFormat &u, float zero = 0) {
  return ComputeReading(a, b, zero, u).Text;
}
}  // namespace

class Reading : public ::testing::Test {
 protected:
  // Pins the decimal point for the life of each test, so the expected texts do not depend on the
  // locale.
  TDecimalSeparatorGuard sep{QLatin1Char('.')};
};

// The first number sets the zeros before the point, with at least one, and the second the optional
// digits after it. Negative counts act as 0, and huge ones stop at 40 and 18.
TEST_F(Reading, PatternTable) {
  EXPECT_EQ(AnglePattern(0, 2), "0.##");
  EXPECT_EQ(AnglePattern(3, 1), "000.#");
  EXPECT_EQ(AnglePattern(0, 0), "0.");
  EXPECT_EQ(AnglePattern(-4, -1), "0.");
  EXPECT_EQ(AnglePattern(1000000, 1000000).size(), 40 + 1 + 18);  // bounded
}

// The reading is B - A - zero, folded into a full turn: 415 - (-350) = 765 leaves 45 after two
// turns, and 45 - 10 - 45 = -10 becomes 350.
TEST_F(Reading, DegreesClockwiseFromArmAToArmB) {
  auto u = Degrees();
  EXPECT_EQ(Text(10, 55, u), "45");
  EXPECT_EQ(Text(55, 10, u), "315");
  EXPECT_EQ(Text(-350, 415, u), "45");  // stored angles outside [0, 360)
  EXPECT_EQ(Text(10, 55, u, 45), "0");  // the zero offset
  EXPECT_EQ(Text(10, 65, u, 45), "10");
  EXPECT_EQ(Text(10, 45, u, 45), "350");
  u.Padding = 3;
  EXPECT_EQ(Text(10, 55, u), "045");
  u.Padding = 0;
  // Rounding comes after the fold: 359.996 rounds to 360 at two decimals and is not folded back to
  // 0.
  auto r = ComputeReading(0, 359.996f, 0, u);
  EXPECT_EQ(r.Text, "360");
  EXPECT_EQ(r.ShownValue, 360);
  EXPECT_FLOAT_EQ(ComputeReading(0, 12.3456f, 0, u).ShownValue, 12.35f);
}

// Above 180 the text shows the angle minus 360, so 315 reads -45. Exactly 180 stays positive.
TEST_F(Reading, NegativeAngles) {
  auto u = Degrees();
  u.NegativeAngles = true;
  EXPECT_EQ(Text(55, 10, u), "-45");
  EXPECT_EQ(Text(0, 180, u), "180");
  auto r = ComputeReading(55, 10, 0, u);
  EXPECT_FLOAT_EQ(r.ShownValue, 315);  // the number is never negative
}

// A fraction replaces the decimal text when some n/8 formats to the same text. 22.5 is 180/8,
// reduced to 45/2; for 22.3 the nearest, 178/8 = 22.25, reads differently, so the decimals stay.
TEST_F(Reading, FractionsOfOne) {
  auto u = Degrees();
  u.Denominator = 8;
  EXPECT_EQ(Text(0, 22.5f, u), "45/2");
  EXPECT_EQ(Text(0, 45, u), "45");
  EXPECT_EQ(Text(0, 0, u), "0");
  EXPECT_EQ(Text(0, 22.3f, u), "22.3");
  u.Decimals = 0;  // the smallest n whose fraction formats to the text wins
  EXPECT_EQ(Text(0, 45, u), "89/2");  // 356/8 = 44.5 already reads 45
}

TEST_F(Reading, FractionsOfPi) {
  auto u = Radians();
  EXPECT_EQ(Text(0, 90, u), QString::fromUtf8("π/2"));
  EXPECT_EQ(Text(0, 180, u), QString::fromUtf8("π"));
  EXPECT_EQ(Text(0, 270, u), QString::fromUtf8("3π/2"));
  EXPECT_EQ(Text(0, 45, u), QString::fromUtf8("π/4"));
  u.NegativeAngles = true;
  // 270 becomes -90 first; the sign then stands before the fraction of the absolute value.
  EXPECT_EQ(Text(0, 270, u), QString::fromUtf8("-π/2"));
}

// 44.995 is the lowest value that reads 45 at two decimals, so the search must land on n =
// 44995135, the first numerator with n/1000003 at or above it. The denominator is prime, so it
// survives the reduction and the text can be split at the slash.
TEST_F(Reading, HugeDenominatorFindsTheSmallestFractionQuickly) {
  auto u = Degrees();
  u.Denominator = 1000003;
  const QString t = Text(0, 45, u);
  ASSERT_TRUE(t.endsWith("/1000003")) << t.toStdString();
  const long long n = t.section('/', 0, 0).toLongLong();
  EXPECT_GE(n / 1000003.0, 44.995);
  EXPECT_LT((n - 1) / 1000003.0, 44.995);
  // The numerator would be about 9.66e10 here, far beyond 32 bits.
  u.Denominator = 2147483647;  // no fraction fits: the decimal text stays
  EXPECT_EQ(Text(0, 45, u), "45");
}

// The numerator is roughly angle / pixel * unit * denominator: the first case gives 101 * 1e13 *
// 1e6 = 1.01e21, above 2^64 (about 1.8e19), and the third gives 1e19, between 2^63 and 2^64.
TEST_F(Reading, LargeReadingsWithFractionsEndAndKeepTheDecimalText) {
  // Numerators beyond what a fraction can show: the search ends at once with the decimal text,
  // also where counting numerators in 80-bit floats would stand still (past 2^64).
  struct Case {
    const char *name;
    long double pixel, unit;
    int decimals, denominator;
    bool pi;
    float angle;
  } cases[] = {
      {"past 2^64", 1, 1e13L, 2, 1000000, false, 101},
      {"past 2^64, three decimals", 1, 1e13L, 3, 1000000, false, 11},
      {"between 2^63 and 2^64", 1, 1e11L, 2, 1000000, false, 100},
      {"pi numerators", 1, 1e13L, 0, 1000000, true, 200},
      {"no decimals, wide run", 1, 99999, 0, 1000000, false, 200},
      {"largest denominator", 1, 1e9L, 18, 2147483647, false, 359.5f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto u = Degrees();
    u.PixelNum = c.pixel;
    u.UnitNum = c.unit;
    u.Decimals = c.decimals;
    u.Denominator = c.denominator;
    u.NumeratorIsPI = c.pi;
    const TReading r = ComputeReading(0, c.angle, 0, u);
    // Widen the angle before dividing, so that the expected text comes from a long double value
    // and not from one rounded to float.
    const long double value = static_cast<long double>(c.angle) / c.pixel * c.unit;
    EXPECT_EQ(r.Text, FormatFloat(AnglePattern(0, c.decimals), value));
  }
}

// PixelNum is the divisor of the reading, so zero and negative values yield 0 and an empty text,
// even with fractions switched on.
TEST_F(Reading, UnusableCalibrationGivesNoReading) {
  for (long double p : {0.0L, -1.0L}) {
    auto u = Degrees();
    u.PixelNum = p;
    u.Denominator = 8;
    auto r = ComputeReading(0, 45, 0, u);
    EXPECT_EQ(r.ShownValue, 0);
    EXPECT_TRUE(r.Text.isEmpty());
  }
}

TEST_F(Reading, DecimalCommaAndCaption) {
  // Overrides the fixture's point until the test body ends; being local, it is destroyed before
  // the fixture's guard.
  TDecimalSeparatorGuard comma(QLatin1Char(','));
  auto u = Degrees();
  auto r = ComputeReading(0, 12.25f, 0, u);
  EXPECT_EQ(r.Text, "12,25");
  EXPECT_FLOAT_EQ(r.ShownValue, 12.25f);
  EXPECT_EQ(ReadingCaption(ProgramIdentity(TProgramKind::Protractor), r.Text, u.Name),
            "Protractor 12,25 Degrees");
}

// Fractions are reduced, a denominator of 1 is dropped, and so is a factor of 1 before pi: 6/4 has
// the divisor 2 and gives 3π/2, while 4/4 gives plain π. Zero is "0" without pi.
TEST_F(Reading, GcdAndFormatFraction) {
  EXPECT_EQ(Gcd(12, 8), 4);
  EXPECT_EQ(Gcd(5, 0), 5);
  const QString pi = QString::fromUtf8("π");
  struct {
    int n, d;
    bool isPi;
    QString out;
  } cases[] = {{0, 4, true, "0"},      {4, 4, true, pi},          {2, 4, true, pi + "/2"},
               {8, 4, true, "2" + pi}, {6, 4, true, "3" + pi + "/2"}, {0, 8, false, "0"},
               {8, 8, false, "1"},     {16, 8, false, "2"},       {180, 8, false, "45/2"}};
  for (auto &c : cases) EXPECT_EQ(FormatFraction(c.n, c.d, c.isPi), c.out) << c.n << "/" << c.d;
}
