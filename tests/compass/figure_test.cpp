// The compass's figure without a window: the reading for every shape, scribe and measure type,
// the corners of its polygons, and the inverses that turn a shown circumference or area back
// into an opening.
#include <gtest/gtest.h>

#include <cmath>

#include "compass/Figure.h"
#include "platform/rtl/SysUtils.h"

using namespace Compass;

namespace {

// Checks the figure's arithmetic against tables of literal inputs and results, with no state
// carried from one test to the next. The first test goes from an opening to the text shown, the
// second to the drawn radius and the corners; the last two go back from a number in some unit to
// whole pixels. A unit is so many pixels for so many units, so Unit(96, 1, 2) makes 96 px read as
// 1. The helper marks its unit as convertible; a row that needs otherwise spells the fields out.
TUnit Unit(long double pixels, long double units, int decimals) { return {pixels, units, decimals, true}; }

TEST(CompassReading, EveryShapeScribeAndMeasureTypeInSeveralUnitsAndZooms) {
  const TUnit plain = Unit(1, 1, 2);
  // A figure is its number of sides, 0 for the circle, then 1 if drawn inside the circle or 0 if
  // drawn around it.
  const TFigure circle{0, 0}, squareOut{4, 0}, squareIn{4, 1}, triangleOut{3, 0}, triangleIn{3, 1};
  struct Row {
    const char *name;
    float M;
    TUnit unit;
    float zoom;
    TFigure figure;
    int type;
    const char *text;
  };
  // For an opening of 10 the square around has side 20, so 80 and 400; the square inside has side
  // 14.14, so 56.57 and 200. Zoom scales lengths, so zoom 2 turns 400 into 1600. The decimals are
  // an upper limit: whole results show as 80, not 80.00.
  const Row rows[] = {
      {"radius", 10, plain, 1, circle, mtRadius, "10"},
      {"circle's circumference", 10, plain, 1, circle, mtCircumference, "62.83"},
      {"circle's area", 10, plain, 1, circle, mtArea, "314.16"},
      {"square around: circumference", 10, plain, 1, squareOut, mtCircumference, "80"},
      {"square inside: circumference", 10, plain, 1, squareIn, mtCircumference, "56.57"},
      {"square around: area", 10, plain, 1, squareOut, mtArea, "400"},
      {"square inside: area", 10, plain, 1, squareIn, mtArea, "200"},
      {"triangle around: circumference", 100, plain, 1, triangleOut, mtCircumference, "1039.23"},
      {"triangle inside: circumference", 100, plain, 1, triangleIn, mtCircumference, "519.62"},
      {"triangle around: area", 100, plain, 1, triangleOut, mtArea, "51961.52"},
      {"triangle inside: area", 100, plain, 1, triangleIn, mtArea, "12990.38"},
      {"the radius does not depend on the figure", 10, plain, 1, triangleOut, mtRadius, "10"},
      {"zoom 2 doubles a length", 10, plain, 2, circle, mtCircumference, "125.66"},
      {"zoom 2 quadruples an area", 10, plain, 2, squareOut, mtArea, "1600"},
      {"zoom 0.5", 100, plain, 0.5f, circle, mtRadius, "50"},
      {"inches", 96, Unit(96, 1, 2), 1, circle, mtArea, "3.14"},
      {"a third", 10, Unit(3, 1, 2), 1, circle, mtRadius, "3.33"},
      {"no decimals", 10, Unit(1, 1, 0), 1, circle, mtCircumference, "63"},
      {"closed", 0, plain, 1, circle, mtArea, "0"},
      {"a unit that cannot convert", 10, {0, 0, 2, false}, 1, circle, mtRadius, ""},
      {"an unknown measure type", 10, plain, 1, circle, 3, ""},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(FormatReading(r.M, r.unit, r.zoom, r.figure, r.type), r.text);
  }
}

TEST(CompassFigure, DrawnRadiusAndCorners) {
  EXPECT_EQ(DrawnRadius(100, {0, 0}), 100);
  EXPECT_EQ(DrawnRadius(100, {4, 1}), 100);
  // A figure around the circle has its corners at the opening divided by cos(pi / sides): 100 /
  // cos 45 degrees = 141.42, and 100 / cos 60 degrees = 200.
  EXPECT_FLOAT_EQ(DrawnRadius(100, {4, 0}), 141.421356f);
  EXPECT_FLOAT_EQ(DrawnRadius(100, {3, 0}), 200);
  EXPECT_TRUE(PolygonCorners(100, 100, 0, {0, 0}).empty());

  struct Row {
    const char *name;
    float M, angle;
    TFigure figure;
    std::vector<TPixel64> corners;
  };
  // An inside figure's corners start one step past the angle and end on it: the first triangle's
  // are at 120, 240 and 360 degrees, so the first is 101 - 50 = 51 and 101 + 87 = 188. Around the
  // circle they lie half a step further on, which puts a side at the pencil point.
  const Row rows[] = {
      // Corner 3 on the pencil point, 101 px right of the needle at pixel (101, 101).
      {"triangle inside", 100, 0, {3, 1}, {{51, 188}, {51, 14}, {201, 101}}},
      // A square of side 200 whose right side touches the pencil point; needle at (142, 142).
      {"square around", 100, 0, {4, 0}, {{42, 242}, {42, 42}, {242, 42}, {242, 242}}},
      // The last corner straight below the needle (screen y grows downwards).
      {"triangle inside at 90", 100, 90, {3, 1}, {{14, 51}, {188, 51}, {101, 201}}},
      // cos(pi / 3) * 101 is 50.5 at 80 bits and rounds to the even 50; a 64-bit double gives
      // 50.500000000000007, which would round to 51.
      {"hexagon inside, a tie only 80 bits see",
       101,
       0,
       {6, 1},
       {{152, 189}, {52, 189}, {1, 102}, {51, 15}, {152, 15}, {203, 102}}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(PolygonCorners(r.M, DrawnRadius(r.M, r.figure), r.angle, r.figure), r.corners);
  }
  // The widest figures stay exact in 64 bits: a triangle drawn around a circle of 2^31 px.
  const std::vector<TPixel64> far = PolygonCorners(2147483520.0f, 4294967040.0f, 0, {3, 0});
  ASSERT_EQ(far.size(), 3u);
  // The last corner lies at 60 degrees: one opening to the right and sqrt(3) openings down from
  // the needle at 4294967041.
  EXPECT_EQ(far[2], (TPixel64{2147483520 + 4294967041, 3719550565 + 4294967041}));
}

TEST(CompassInverses, ATypedCircumferenceOrAreaBecomesTheOpening) {
  const TUnit plain = Unit(1, 1, 2);
  const TFigure circle{0, 0}, squareOut{4, 0}, hexIn{6, 1};
  struct Row {
    const char *name;
    bool area;
    int op;
    long double value;
    float R, zoom;
    TFigure figure;
    // An input that gives no opening yields std::nullopt and no exception, unlike UnitsToPixels in
    // the test below.
    TOpening opening;
  };
  // Operation 0 sets, 1 adds, 2 subtracts, 3 multiplies and 4 divides; 0 ignores the current size,
  // 50 in the first row. The others work on the current value: 628.32 + 62.83 = 691.15, over 2 pi
  // gives 110. With areas, 31415.93 + 10000 over pi is 13183, whose root 114.8 rounds to 115.
  const Row rows[] = {
      {"circumference 628 of a circle", false, 0, 628, 50, 1, circle, 100},  // 99.95 rounded
      {"circumference 800 of a square around", false, 0, 800, 50, 1, squareOut, 100},
      {"zoom 0.5: circumference 314.16", false, 0, 314.16L, 50, 0.5f, circle, 100},
      {"add 62.83", false, 1, 62.83L, 100, 1, circle, 110},
      {"subtract 62.83", false, 2, 62.83L, 100, 1, circle, 90},
      {"multiply by 2", false, 3, 2, 100, 1, circle, 200},
      {"divide by 4", false, 4, 4, 100, 1, circle, 25},
      {"area 31415.93 of a circle", true, 0, 31415.93L, 1, 1, circle, 100},
      {"area 40000 of a square around", true, 0, 40000, 1, 1, squareOut, 100},
      {"area of a hexagon inside", true, 0, 25980.76L, 1, 1, hexIn, 100},
      {"area added", true, 1, 10000, 100, 1, circle, 115},
      // The typed side squared is 2 999 971 984, beyond 32 bits.
      {"a large area added", true, 1, 3e9L, 100, 1, circle, 30902},
      {"area multiplied", true, 3, 4, 100, 1, circle, 200},
      {"the root of a negative area", true, 0, -40000, 100, 1, circle, std::nullopt},
      {"an area subtracted below zero", true, 2, 1e9L, 100, 1, circle, std::nullopt},
      {"a circumference multiplied beyond 32 bits of pixels", false, 3, 1e30L, 100, 1, circle,
       std::nullopt},
      // The root of the product is 1e17 px: a whole number in 64 bits, but no opening.
      {"an area multiplied beyond 32 bits of pixels", true, 3, 1e30L, 100, 1, circle,
       std::nullopt},
      {"an area divided beyond 32 bits of pixels", true, 4, 1e-30L, 100, 1, circle, std::nullopt},
      {"a circumference beyond 32 bits of pixels", false, 0, 1e12L, 100, 1, circle, std::nullopt},
      {"divided by 0", true, 4, 0, 100, 1, circle, std::nullopt},
      {"zoom 0", false, 0, 628, 100, 0, circle, std::nullopt},
      {"an operation that does not exist", false, 5, 1, 100, 1, circle, std::nullopt},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    const TOpening got = r.area ? AreaInput(r.op, r.value, r.R, plain, r.zoom, r.figure)
                                : CircumferenceInput(r.op, r.value, r.R, plain, r.zoom, r.figure);
    EXPECT_EQ(got, r.opening);
  }
}

TEST(CompassInverses, UnitsToPixelsRoundsHalvesAwayFromZeroWithinThirtyTwoBits) {
  const TUnit mm = Unit(96, 25.4L, 2);
  // Halves go away from zero here, 2.5 to 3, while the corners above round 50.5 to the even 50.
  EXPECT_EQ(UnitsToPixels(2.5, Unit(1, 1, 0), 1), 3);
  EXPECT_EQ(UnitsToPixels(-2.5, Unit(1, 1, 0), 1), -3);
  EXPECT_EQ(UnitsToPixels(25.4, mm, 1), 96);
  // 25.4 units are 96 px; at zoom 2 the same number stands for half the opening, 48.
  EXPECT_EQ(UnitsToPixels(25.4, mm, 2), 48);
  EXPECT_THROW(UnitsToPixels(3e9, Unit(1, 1, 0), 1), EConvertError);
  EXPECT_THROW(UnitsToPixels(std::nan(""), Unit(1, 1, 0), 1), EConvertError);
  EXPECT_THROW(UnitsToPixels(10, Unit(0, 0, 0), 1), EConvertError);
}

}  // namespace
