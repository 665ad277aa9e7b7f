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

}  // namespace
}  // namespace quarn
