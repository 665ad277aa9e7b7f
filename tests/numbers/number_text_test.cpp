#include "numbers/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

namespace quarn {
namespace {

TEST(ValidNumberText, AcceptsPlainDecimalsWithBlanksAround) {
  struct Case {
    const char* text;
    double value;
  };
  const Case accepted[] = {{"2", 2.0},   {" 2 ", 2.0},  {"2.0", 2.0}, {"1e1", 10.0}, {"-1.5", -1.5},
                           {"+3", 3.0},  {".5", 0.5},   {"5.", 5.0},  {"0.1", 0.1},  {"1E-2", 0.01}};
  for (const Case& c : accepted) {
    std::optional<TypedNumber> number = ReadValidNumberText(c.text, ".");
    ASSERT_TRUE(number) << c.text;
    EXPECT_EQ(number->value, c.value) << c.text;
  }
}

TEST(ValidNumberText, RefusesEverythingElse) {
  const char* refused[] = {"", "abc", "1,5", "1.5x", "1 000", "-", ".", "1e", "1,000", "1e400", "--1"};
  for (const char* text : refused) EXPECT_FALSE(ReadValidNumberText(text, ".")) << text;
}

// Both readings take the locale's separator as the decimal point, so a
// fraction can be typed in a decimal-comma locale (a stratum size of 0,5)
// and there a point is no decimal point at all. Values by hand.
TEST(ValidNumberText, ReadsFractionsWithTheLocaleSeparator) {
  struct Case {
    const char* text;
    const char* separator;
    std::optional<double> value;
  };
  const Case cases[] = {{"0,5", ",", 0.5},         {" -1,25 ", ",", -1.25},     {"12", ",", 12.0},
                        {"1,5e1", ",", 15.0},      {",5", ",", 0.5},            {"0.5", ",", std::nullopt},
                        {"1,5x", ",", std::nullopt}, {"1,5,0", ",", std::nullopt}, {"0,5", ".", std::nullopt},
                        {"0\xd9\xab" "5", "\xd9\xab", 0.5}};
  for (const Case& c : cases) {
    const std::optional<TypedNumber> number = ReadValidNumberText(c.text, c.separator);
    ASSERT_EQ(number.has_value(), c.value.has_value()) << c.text << " with " << c.separator;
    if (c.value) {
      EXPECT_EQ(number->value, *c.value) << c.text << " with " << c.separator;
    }
  }
}

TEST(ValidNumberText, NumbersTooSmallForADoubleAreZeroAndTooLargeOnesAreRefused) {
  const std::string four_hundred_zeros(400, '0');
  const std::string ten_to_the_309 = "1" + std::string(310, '0') + "e-1";  // 10^310 / 10 = 1e309
  for (const std::string& tiny : {std::string("1e-400"), std::string("-1e-400"), "0." + four_hundred_zeros + "1"}) {
    const std::optional<TypedNumber> number = ReadValidNumberText(tiny, ".");
    ASSERT_TRUE(number) << tiny;
    EXPECT_EQ(number->value, 0.0) << tiny;
    EXPECT_EQ(number->nearest_float, 0.0f) << tiny;
  }
  EXPECT_FALSE(ReadValidNumberText(ten_to_the_309, "."));
  EXPECT_FALSE(WholeTextValue(ten_to_the_309, "."));
  EXPECT_EQ(LeadingNumberValue(ten_to_the_309, "."), HUGE_VAL);
  EXPECT_EQ(LeadingNumberValue("-" + ten_to_the_309, "."), -HUGE_VAL);
}

TEST(ValidNumberText, NearestFloatIsTheFloatOfTheDouble) {
  EXPECT_EQ(ReadValidNumberText("0.1", ".")->nearest_float, 0.1f);
  // 1 + 2^-24 = 1.000000059604644775390625 is the midpoint of 1 and the next
  // float, and a double holds it exactly. The text below lies 1e-24 above it:
  // rounded once to a float it is the next float up (from_chars shows that),
  // but its nearest double is the midpoint itself, which rounds to the even 1.
  const std::string above_midpoint = "1.000000059604644775390626";
  float rounded_once = 0.0f;
  std::from_chars(above_midpoint.data(), above_midpoint.data() + above_midpoint.size(), rounded_once);
  ASSERT_EQ(rounded_once, std::nextafter(1.0f, 2.0f));
  const std::optional<TypedNumber> typed = ReadValidNumberText(above_midpoint, ".");
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->value, 1.000000059604644775390625);
  EXPECT_EQ(typed->nearest_float, 1.0f);
}

TEST(LeadingNumberValue, SkipsWhitespaceAndStopsAtTheFirstForeignCharacter) {
  struct Case {
    const char* text;
    const char* separator;
    double value;
  };
  // With "." nothing but the point is a decimal point; with "," the point
  // ends the number as any other foreign character does.
  const Case cases[] = {{"1 2", ".", 12.0},    {" -1.5x", ".", -1.5}, {"1,5", ".", 1.0},    {"abc", ".", 0.0},
                        {"2e3z", ".", 2000.0}, {"1.5.2", ".", 1.5},   {"0,5", ",", 0.5},    {"0.5", ",", 0.0},
                        {"1 , 2 5", ",", 1.25}, {"3,5,1", ",", 3.5},  {"-,5e1", ",", -5.0}, {",", ",", 0.0}};
  for (const Case& c : cases) EXPECT_EQ(LeadingNumberValue(c.text, c.separator), c.value) << c.text;
}

TEST(TokenNumber, ClassifiesDataFileTokens) {
  struct Case {
    const char* token;
    TokenNumber kind;
    float value;
  };
  const Case cases[] = {{" 4 ", TokenNumber::Number, 4.0f},        {"+3", TokenNumber::Number, 3.0f},
                        {"1e2", TokenNumber::Number, 100.0f},      {"5.", TokenNumber::Number, 5.0f},
                        {".5", TokenNumber::Number, 0.5f},         {"\t7\t", TokenNumber::Number, 7.0f},
                        {"1e-50", TokenNumber::Number, 0.0f},      {"-", TokenNumber::NotANumber, 0.0f},
                        {"1a", TokenNumber::NotANumber, 0.0f},     {"  ", TokenNumber::NotANumber, 0.0f},
                        {"1e39", TokenNumber::OutOfRange, 0.0f},   {"-1e39", TokenNumber::OutOfRange, 0.0f},
                        {"1,5", TokenNumber::NotANumber, 0.0f},    {"1e-400", TokenNumber::Number, 0.0f},
                        {"-1e-46", TokenNumber::Number, -0.0f},    {"1e-45", TokenNumber::Number, 1.40129846e-45f},
                        {"1e309", TokenNumber::OutOfRange, 0.0f}};
  for (const Case& c : cases) {
    float value = 0.0f;
    EXPECT_EQ(ReadTokenNumber(c.token, value), c.kind) << c.token;
    if (c.kind == TokenNumber::Number) {
      EXPECT_EQ(value, c.value) << c.token;
      EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.token;
    }
  }
}

// Whether a number is too small or too large is told by its value, not by
// the look of its text: "0.000...01" has no exponent and is tiny, while
// "1000...0e-1" has a negative exponent and is 1e309, beyond a float.
TEST(TokenNumber, TellsUnderflowFromOverflowByTheValue) {
  const std::string tiny_without_exponent = "0." + std::string(400, '0') + "1";
  const std::string huge_with_negative_exponent = "1" + std::string(310, '0') + "e-1";
  float value = 1.0f;
  EXPECT_EQ(ReadTokenNumber(tiny_without_exponent, value), TokenNumber::Number);
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(ReadTokenNumber(huge_with_negative_exponent, value), TokenNumber::OutOfRange);
}

}  // namespace
}  // namespace quarn
