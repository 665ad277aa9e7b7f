#include "dif/liu_agresti.h"

#include <gtest/gtest.h>

#include <cmath>

#include "category_tables.h"
#include "count_tables.h"
#include "dif/mantel_haenszel.h"
#include "numbers/number_format.h"

namespace quarn {
namespace {

using testing::CategoryStratum;
using testing::MakeCategoryCounts;

// One stratum, categories 0..2, reference [1, 1, 2], focal [2, 1, 1], N = 8.
// By hand: cut 0 has R<= 1, F<= 2; cut 1 has R<= 2, F<= 3.
//   A = (4-2)*1/8 + (4-3)*2/8 = 0.5,  B = (4-1)*2/8 + (4-2)*3/8 = 1.5,  psi = 1/3.
//   c0 = 16/64; the pairs (m, n) = (0, 0), (1, 0) doubled and (1, 1) give
//   7/48, 2 * 1/12 and 7/48, so S = 11/24 and V = S / A^2 = 11/6.
TEST(LiuAgrestiEstimate, HandCheckedThreeCategoryStratum) {
  const LiuAgrestiValues values = LiuAgrestiEstimate(MakeCategoryCounts(0, 2, 3, {{{1, 1, 2}, {2, 1, 1}}}));
  EXPECT_EQ(values.Psi, 1.0f / 3.0f);
  ASSERT_TRUE(values.LogOddsRatio.has_value());
  EXPECT_DOUBLE_EQ(*values.LogOddsRatio, -std::log(static_cast<double>(1.0f / 3.0f)));
  EXPECT_EQ(RoundHalfEven(*values.LogOddsRatio, 3), 1.099);
  ASSERT_TRUE(values.Variance.has_value());
  EXPECT_NEAR(*values.Variance, 11.0 / 6.0, 1e-6);
  EXPECT_EQ(RoundHalfEven(std::sqrt(*values.Variance), 3), 1.354);
}

// Strata that hold one group only, and categories outside the item's range,
// take no part; an empty category inside the range is still a cut point.
// Reference [1, 0, 2], focal [2, 0, 1]: both cut points have R<= 1, F<= 2,
// so A = 2 * 1/6, B = 2 * 4/6, psi = 0.25; every pair gives 1/12 (the
// middle one twice), S = 4/12 and V = S / A^2 = 3, as for the collapsed
// two-category table [1, 2] / [2, 1].
TEST(LiuAgrestiEstimate, EmptyCategoryIsACutPointAndOneGroupStrataCountForNothing) {
  const std::vector<CategoryStratum> strata = {
      {{4, 0, 1}, {0, 0, 0}}, {{1, 0, 2}, {2, 0, 1}}, {{0, 0, 0}, {3, 3, 0}}};
  const LiuAgrestiValues values = LiuAgrestiEstimate(MakeCategoryCounts(0, 2, 0, strata));
  EXPECT_EQ(values.Psi, 0.25f);
  ASSERT_TRUE(values.Variance.has_value());
  EXPECT_DOUBLE_EQ(*values.Variance, 3.0);
  const LiuAgrestiValues collapsed = LiuAgrestiEstimate(MakeCategoryCounts(0, 1, 0, {{{1, 2}, {2, 1}}}));
  EXPECT_EQ(collapsed.Psi, values.Psi);
  EXPECT_DOUBLE_EQ(*collapsed.Variance, *values.Variance);
}

// With two categories the estimate is the Mantel-Haenszel odds ratio of the
// same 2 x 2 tables: ln(sum R1 F0 / N / sum R0 F1 / N).
TEST(LiuAgrestiEstimate, TwoCategoriesGiveTheMantelHaenszelLogOddsRatio) {
  const std::vector<testing::StratumTable> tables = {{5, 3, 2, 4}, {5, 1, 1, 6}, {10, 4, 3, 9}};
  std::vector<CategoryStratum> strata;
  for (const testing::StratumTable& t : tables) strata.push_back({{t.B, t.A}, {t.D, t.C}});
  const LiuAgrestiValues values = LiuAgrestiEstimate(MakeCategoryCounts(0, 1, 1, strata));
  const MhOddsRatio mh = MhLogOddsRatio(testing::MakeCounts(1, tables));
  ASSERT_TRUE(values.LogOddsRatio.has_value());
  EXPECT_EQ(RoundHalfEven(*values.LogOddsRatio, 4), mh.MhLor.Value());
  EXPECT_EQ(values.Psi, 1.0f / mh.MhAlpha);
}

TEST(LiuAgrestiEstimate, NotFormedWithoutCutPointsOrWithoutDiscordantPairs) {
  // One category: no cut points, so A = B = 0.
  EXPECT_FALSE(LiuAgrestiEstimate(MakeCategoryCounts(3, 3, 0, {{{4}, {5}}})).LogOddsRatio.has_value());
  // Every reference member above every focal member: B = 0.
  const LiuAgrestiValues separated = LiuAgrestiEstimate(MakeCategoryCounts(0, 1, 0, {{{0, 3}, {2, 0}}}));
  EXPECT_TRUE(IsMissing(separated.Psi));
  EXPECT_FALSE(separated.LogOddsRatio.has_value());
  EXPECT_FALSE(separated.Variance.has_value());
  // An item without responses 0..9 has no categories at all (999 and 0).
  EXPECT_EQ(CategoriesOf(999.0f, 0.0f).Count(), 0u);
}

}  // namespace
}  // namespace quarn
