#include "numbers/number_text.h"

#include <gtest/gtest.h>

#include <cmath>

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

TEST(ValidNumberText, UsesTheLocaleSeparatorForTheWholeText) {
  // With a decimal comma the whole-text value of "1,5" is 1.5 but its leading
  // number is 1, so only texts without a fraction are valid there.
  EXPECT_FALSE(ReadValidNumberText("1,5", ","));
  EXPECT_FALSE(ReadValidNumberText("1.5", ","));
  ASSERT_TRUE(ReadValidNumberText("12", ","));
}

TEST(ValidNumberText, NearestFloatIsRoundedOnceFromTheText) {
  EXPECT_EQ(ReadValidNumberText("0.1", ".")->nearest_float, 0.1f);
  // 1.00000005960464477539 is the exact midpoint of 1 and the next float; the
  // text just above it rounds up, though its nearest double rounds to the midpoint.
  EXPECT_EQ(ReadValidNumberText("1.000000059604644775390626", ".")->nearest_float, std::nextafter(1.0f, 2.0f));
}

TEST(LeadingNumberValue, SkipsWhitespaceAndStopsAtTheFirstForeignCharacter) {
  EXPECT_EQ(LeadingNumberValue("1 2"), 12.0);
  EXPECT_EQ(LeadingNumberValue(" -1.5x"), -1.5);
  EXPECT_EQ(LeadingNumberValue("1,5"), 1.0);
  EXPECT_EQ(LeadingNumberValue("abc"), 0.0);
  EXPECT_EQ(LeadingNumberValue("2e3z"), 2000.0);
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
                        {"1,5", TokenNumber::NotANumber, 0.0f}};
  for (const Case& c : cases) {
    float value = 0.0f;
    EXPECT_EQ(ReadTokenNumber(c.token, value), c.kind) << c.token;
    if (c.kind == TokenNumber::Number) {
      EXPECT_EQ(value, c.value) << c.token;
    }
  }
}

}  // namespace
}  // namespace quarn
