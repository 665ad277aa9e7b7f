#include "dif/ets_classification.h"

#include <gtest/gtest.h>

#include <vector>

#include "count_tables.h"
#include "dif/dichotomous_dif.h"

namespace quarn {
namespace {

TEST(CombinedDecisionRule, FlagsAboveTheCriticalValueOnly) {
  struct Case {
    Result chi, bd;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {Result::Double(6.2), Result::Double(1.3), "Flag"},
      {Result::Double(1.3), Result::Double(6.2), "Flag"},
      {Result::Double(5.02), Result::Double(5.02), "OK"},
      {Result::Double(5.0201), Result::Double(0.0), "Flag"},
      {Result::Double(0.0), Result::Double(5.021), "Flag"},
      {Result::Missing(), Result::Double(9.0), "."},
      {Result::Double(9.0), Result::Missing(), "."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CombinedDecisionRule(c.chi, c.bd), c.expected)
        << "chi " << c.chi.Value() << " bd " << c.bd.Value();
  }
}

TEST(EtsCategory, ClassifiesBySizeAndSignificance) {
  struct Case {
    double chi, lor, se;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {10.0, -0.70, 0.10, "C"},   // Z' = (0.70 - 0.426) / 0.10 = 2.74; the sign does not matter
      {10.0, 0.70, 0.20, "B"},    // Z' = 1.37
      {3.83, 1.50, 0.10, "A"},    // not significant
      {100.0, 0.4259, 0.01, "A"}, // too small
      {3.84, 0.426, 0.10, "B"},   // both thresholds reached exactly: not A, and too small for C
      {100.0, 0.638, 0.01, "B"},  // 0.638 is not enough for C however significant
      {100.0, 0.6381, 0.01, "C"},
      {10.0, 1.406, 0.5, "B"},    // Z' = 0.98 / 0.5 = 1.96 exactly: not enough for C
      {10.0, 0.9161, 0.25, "C"},  // Z' = 1.9604
      {10.0, 0.916, 0.25, "B"},   // Z' = 0.49 / 0.25 = 1.96 in decimal, above it in binary
      {10.0, 1.3815, 0.4875, "B"},  // Z' = 0.9555 / 0.4875 = 1.96 in decimal, above it in binary
      {10.0, -1.406, 0.5, "B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EtsCategory(Result::Double(c.chi), Result::Double(c.lor), Result::Double(c.se)), c.expected)
        << "chi " << c.chi << " lor " << c.lor << " se " << c.se;
  }
}

TEST(EtsCategory, NotFormedWithoutAllThreeInputs) {
  EXPECT_EQ(EtsCategory(Result::Missing(), Result::Double(1.0), Result::Double(0.1)), ".");
  EXPECT_EQ(EtsCategory(Result::Double(10.0), Result::Missing(), Result::Double(0.1)), ".");
  EXPECT_EQ(EtsCategory(Result::Double(10.0), Result::Double(1.0), Result::Missing()), ".");
  EXPECT_EQ(EtsCategory(Result::Double(10.0), Result::Double(1.0), Result::Double(0.0)), ".");
}

// A single stratum A = 5, B = 46, C = 90, D = 208: MH LOR = ln(5 * 208 /
// (46 * 90)) = -1.3815, LOR SE 0.4875, so Z' is exactly 1.96 on the printed
// values and the item is "B", not "C".
TEST(EtsCategory, DecidedOnThePrintedValues) {
  const DichotomousItemStatistics statistics =
      ComputeDichotomousItemStatistics(testing::MakeCounts(1, {{5, 46, 90, 208}}));
  ASSERT_EQ(statistics.MhLor.Value(), -1.3815);
  ASSERT_EQ(statistics.LorSe.Value(), 0.4875);
  EXPECT_EQ(statistics.Ets, "B");
}

}  // namespace
}  // namespace quarn
