/*
 * Checks the integer sine and cosine, whose results are scaled so that 4096 stands for 1, and
 * their float forms. It tests quadrant edges, negative angles and angles past one turn, that sine
 * is odd and repeats every 360 degrees, and the rounding of the float table.
 */
#include "media/math.h"

#include <gtest/gtest.h>

namespace {

TEST(Math, SineAndCosineAtQuadrantEdgesAndForNegativeAngles) {
  struct Case {
    // Expected values are in units of 1/4096, so 90 degrees gives 4096 and 30 gives 2047, one
    // below an exact half.
    int degrees, sine, cosine;
  } cases[] = {
      {0, 0, 4096},       {30, 2047, 3547},    {45, 2896, 2896}, {90, 4096, 0},       {150, 2047, -3547},
      {180, 0, -4096},    {210, -2047, -3547}, {270, -4096, 0},  {360, 0, 4096},      {390, 2047, 3547},
      {-30, -2047, 3547}, {-90, -4096, 0},     {-180, 0, -4096}, {-390, -2047, 3547}, {-720, 0, 4096},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MathSin(c.degrees), c.sine) << c.degrees;
    EXPECT_EQ(MathCos(c.degrees), c.cosine) << c.degrees;
  }
}

TEST(Math, SineIsOddAndPeriodicOverManyTurns) {
  for (int a = -1000; a <= 1000; ++a) {
    ASSERT_EQ(MathSin(a), -MathSin(-a)) << a;
    ASSERT_EQ(MathSin(a), MathSin(a + 360)) << a;
    ASSERT_EQ(MathSinF(a), -MathSinF(-a)) << a;
  }
}

TEST(Math, FloatTableIsRoundedToSixPlaces) {
  EXPECT_EQ(MathSinF(1), 0.017452f);
  EXPECT_EQ(MathSinF(30), 0.5f);
  EXPECT_EQ(MathSinF(45), 0.707107f);
  EXPECT_EQ(MathSinF(90), 1.0f);
  EXPECT_EQ(MathSinF(-90), -1.0f);
  EXPECT_EQ(MathCosF(180), -1.0f);
  EXPECT_EQ(MathCosF(90), 0.0f);
  EXPECT_EQ(MathCosF(-60), 0.5f);
}

}  // namespace
