#include "numbers/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace quarn {
namespace {

TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
  struct Case {
    double x;
    int decimals;
    double expected;
  };
  // Ties of the scaled value: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2; 0.03125 * 10^4 = 312.5 exactly -> 312.
  const Case cases[] = {{2.5, 0, 2.0},         {3.5, 0, 4.0},     {-2.5, 0, -2.0},
                        {0.03125, 4, 0.0312},  {0.125, 2, 0.12},  {0.0005, 3, 0.0},
                        {0.12345, 3, 0.123},   {2.0, 3, 2.0},     {1.23456789, 4, 1.2346}};
  for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.x, c.decimals), c.expected) << c.x;
}

TEST(RoundHalfEven, FloatIsRoundedInDoubleAndStoredAsFloat) {
  EXPECT_EQ(RoundHalfEven(2.9f, 1), static_cast<float>(std::nearbyint(static_cast<double>(2.9f) * 10.0) / 10.0));
  EXPECT_EQ(RoundHalfEven(-0.001f, 1), 0.0f);
  EXPECT_TRUE(std::signbit(RoundHalfEven(-0.001f, 1)));
}

TEST(FormatNumber, GeneralFormatOfDoublesFloatsAndIntegers) {
  struct Case {
    double value;
    const char* expected;
  };
  const Case doubles[] = {{2.0, "2"},           {0.25, "0.25"},        {-1.5, "-1.5"},
                          {1.0 / 3.0, "0.333333333333333"},          {0.0001, "0.0001"},
                          {0.00001, "1E-05"},   {123456789012345.0, "123456789012345"},
                          {1e15, "1E+15"},      {-0.0, "0"},           {12345.6789, "12345.6789"}};
  for (const Case& c : doubles) EXPECT_EQ(FormatNumber(c.value, "."), c.expected) << c.value;

  EXPECT_EQ(FormatNumber(1.0f / 3.0f, "."), "0.3333333");
  EXPECT_EQ(FormatNumber(0.1f, "."), "0.1");
  EXPECT_EQ(FormatNumber(12345678.0f, "."), "1.234568E+07");
  EXPECT_EQ(FormatNumber(-0.0f, "."), "0");
  EXPECT_EQ(FormatNumber(std::int64_t{-42}), "-42");
  EXPECT_EQ(FormatNumber(2.5, ","), "2,5");
}

TEST(FormatResult, MissingAndNonFiniteValuesAreADot) {
  EXPECT_EQ(FormatResult(Result::Missing(), "."), ".");
  EXPECT_EQ(FormatResult(Result::Double(std::numeric_limits<double>::infinity()), "."), ".");
  EXPECT_EQ(FormatResult(Result::Float(std::numeric_limits<float>::quiet_NaN()), "."), ".");
  EXPECT_EQ(FormatResult(Result::Integer(7), "."), "7");
  EXPECT_EQ(FormatResult(Result::Float(2.5f), "."), "2.5");
}

TEST(Result, ADotHasNoValue) {
  EXPECT_THROW(Result::Missing().Value(), std::logic_error);
  EXPECT_EQ(Result::Float(0.5f).Value(), 0.5);
}

TEST(FitCell, CutsThenPads) {
  EXPECT_EQ(FitCell("123456.789", 9, 10, Alignment::Right), " 123456.78");
  EXPECT_EQ(FitCell("Var 1", 9, 10, Alignment::Left), "Var 1     ");
  EXPECT_EQ(FitCell("Var 1000", 7, 8, Alignment::Left), "Var 100 ");
  EXPECT_EQ(FitCell("", 9, 10, Alignment::Right), std::string(10, ' '));
}

}  // namespace
}  // namespace quarn
