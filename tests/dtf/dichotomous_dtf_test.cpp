#include "dtf/dichotomous_dtf.h"

#include <gtest/gtest.h>

#include "../dif/count_tables.h"

namespace quarn {
namespace {

using testing::MakeCounts;

// One stratum (10, 5, 4, 8): ln 4 = 1.3863, variance 1/10 + 1/5 + 1/4 + 1/8 =
// 0.675, each kept rounded to 4 decimals as a float.
TEST(DichotomousDtfItemInput, RoundedLogOddsRatioAndVarianceAsFloats) {
  const DtfItemInput input = DichotomousDtfItemInput(MakeCounts(1, {{10, 5, 4, 8}}));
  ASSERT_TRUE(input.IsValid());
  EXPECT_EQ(*input.ItemLor, 1.3863f);
  EXPECT_EQ(*input.ItemLorVariance, 0.675f);
  EXPECT_FALSE(DichotomousDtfItemInput(MakeCounts(1, {{3, 2, 4, 0}, {5, 1, 3, 0}})).IsValid());
}

// The variance itself is rounded, not its root: strata (5, 3, 2, 4) and
// (5, 1, 1, 6) have the variance 0.744723 -> 0.7447, while the square of the
// printed LOR SE 0.863 would be 0.744769 -> 0.7448.
TEST(DichotomousDtfItemInput, VarianceIsRoundedBeforeAnyRoot) {
  const DtfItemInput input = DichotomousDtfItemInput(MakeCounts(1, {{5, 3, 2, 4}, {5, 1, 1, 6}}));
  ASSERT_TRUE(input.IsValid());
  EXPECT_EQ(*input.ItemLorVariance, 0.7447f);
}

}  // namespace
}  // namespace quarn
