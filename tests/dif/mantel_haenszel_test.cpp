#include "dif/mantel_haenszel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "count_tables.h"
#include "numbers/number_format.h"

namespace quarn {
namespace {

using testing::MakeCounts;

// One stratum (1) with A = 10, B = 5, C = 4, D = 8: T = 27, n_R = 15, n_F = 12,
// m1 = 14, m0 = 13.
//   SumE = 14 * 15 / 27 = 7.7778, SumV = (13 * 14 / 26) * (15 * 12 / 27^2) = 1.728395,
//   chi = (|10 - 7.7778| - 0.5)^2 / 1.728395 = 1.716071 -> 1.7161.
//   alpha = (80 / 27) / (20 / 27) = 4, ln 4 = 1.386294 -> 1.3863.
//   With one table the variance is Woolf's 1/A + 1/B + 1/C + 1/D = 0.675
//   (P = 160, Q = 54, SumPQ = 8640 / 729, SumR' = 80 / 27), SE = 0.821584 -> 0.8216.
//   z = 1.3863 / 0.8216 = 1.687318 -> 1.6873.
TEST(MantelHaenszel, SingleStratumAgreesWithHandComputation) {
  const DichotomousCounts counts = MakeCounts(1, {{10, 5, 4, 8}});
  EXPECT_DOUBLE_EQ(MhChiSquare(counts).Value(), 1.7161);
  const MhOddsRatio ratio = MhLogOddsRatio(counts);
  EXPECT_DOUBLE_EQ(ratio.MhLor.Value(), 1.3863);
  EXPECT_EQ(ratio.MhAlpha, 4.0f);
  const MhLorError error = MhLorStandardError(counts, ratio.MhAlpha);
  ASSERT_TRUE(error.MhLorVariance.has_value());
  EXPECT_NEAR(*error.MhLorVariance, 0.675, 1e-12);
  EXPECT_DOUBLE_EQ(error.LorSe.Value(), 0.8216);
  EXPECT_DOUBLE_EQ(MhLorZ(ratio.MhLor, error.LorSe).Value(), 1.6873);
}

// Identical patterns stratum by stratum: (3, 2, 3, 2) and (4, 1, 4, 1).
//   SumA = 7 = SumE (3 + 4), so the corrected chi-square is 0.25 / SumV with
//   SumV = (4 * 6 / 9) * (25 / 100) + (2 * 8 / 9) * (25 / 100) = 10 / 9: 0.225.
//   SumR = SumS = 1, so alpha = 1 and the log odds ratio is 0.
//   SumPQ = 120 / 100 + 80 / 100 = 2, variance = 2 / (2 * 1^2) = 1.
TEST(MantelHaenszel, IdenticalGroupsGiveTheCorrectionTermAndZeroLogOddsRatio) {
  const DichotomousCounts counts = MakeCounts(1, {{3, 2, 3, 2}, {4, 1, 4, 1}});
  EXPECT_DOUBLE_EQ(MhChiSquare(counts).Value(), 0.225);
  const MhOddsRatio ratio = MhLogOddsRatio(counts);
  EXPECT_EQ(ratio.MhAlpha, 1.0f);
  EXPECT_DOUBLE_EQ(ratio.MhLor.Value(), 0.0);
  const MhLorError error = MhLorStandardError(counts, ratio.MhAlpha);
  EXPECT_DOUBLE_EQ(error.LorSe.Value(), 1.0);
  EXPECT_DOUBLE_EQ(MhLorZ(ratio.MhLor, error.LorSe).Value(), 0.0);
}

// Every focal member correct (D = 0): SumR = 0, so no odds ratio, no variance
// and no z, while the chi-square is formed:
//   strata (3, 2, 4, 0) and (5, 1, 3, 0): SumA = 8, SumE = 35/9 + 48/9 = 9.2222,
//   SumV = (2 * 7 / 8)(20 / 81) + (1 * 8 / 8)(18 / 81) = 0.654321,
//   chi = (1.2222 - 0.5)^2 / 0.654321 = 0.797170 -> 0.7972.
// Every reference member correct (B = 0) leaves SumS = 0 in the same way.
TEST(MantelHaenszel, OddsRatioNotFormedWhenOneGroupIsAllCorrect) {
  const DichotomousCounts focal_all_correct = MakeCounts(1, {{3, 2, 4, 0}, {5, 1, 3, 0}});
  const DichotomousCounts reference_all_correct = MakeCounts(1, {{4, 0, 3, 2}, {3, 0, 5, 1}});
  EXPECT_DOUBLE_EQ(MhChiSquare(focal_all_correct).Value(), 0.7972);
  for (const DichotomousCounts& counts : {focal_all_correct, reference_all_correct}) {
    const MhOddsRatio ratio = MhLogOddsRatio(counts);
    EXPECT_TRUE(ratio.MhLor.IsMissing());
    EXPECT_EQ(ratio.MhAlpha, static_cast<float>(MISSING_CODE));
    const MhLorError error = MhLorStandardError(counts, ratio.MhAlpha);
    EXPECT_FALSE(error.MhLorVariance.has_value());
    EXPECT_TRUE(error.LorSe.IsMissing());
    EXPECT_TRUE(MhLorZ(ratio.MhLor, error.LorSe).IsMissing());
  }
}

TEST(MantelHaenszel, ChiSquareNeedsVariance) {
  // Only one group present: n_R * n_F = 0 in every stratum, so SumV = 0.
  EXPECT_TRUE(MhChiSquare(MakeCounts(0, {{3, 2, 0, 0}, {4, 1, 0, 0}})).IsMissing());
  EXPECT_TRUE(MhChiSquare(MakeCounts(0, {{0, 0, 0, 0}})).IsMissing());
}

// Strata of one case and empty strata add nothing to any sum.
TEST(MantelHaenszel, StrataOfAtMostOneCaseChangeNothing) {
  const DichotomousCounts plain = MakeCounts(1, {{10, 5, 4, 8}, {6, 3, 2, 5}});
  const DichotomousCounts padded =
      MakeCounts(0, {{1, 0, 0, 0}, {10, 5, 4, 8}, {0, 0, 0, 0}, {6, 3, 2, 5}, {0, 0, 0, 1}});
  EXPECT_EQ(MhChiSquare(padded).Value(), MhChiSquare(plain).Value());
  const MhOddsRatio plain_ratio = MhLogOddsRatio(plain);
  const MhOddsRatio padded_ratio = MhLogOddsRatio(padded);
  EXPECT_EQ(padded_ratio.MhLor.Value(), plain_ratio.MhLor.Value());
  EXPECT_EQ(MhLorStandardError(padded, padded_ratio.MhAlpha).LorSe.Value(),
            MhLorStandardError(plain, plain_ratio.MhAlpha).LorSe.Value());
}

// Exchanging the groups swaps A with C and B with D: the log odds ratio and
// z change sign, the chi-square and the standard error stay.
TEST(MantelHaenszel, SwappingGroupsFlipsTheSignOnly) {
  const DichotomousCounts counts = MakeCounts(2, {{10, 5, 4, 8}, {6, 3, 2, 5}, {9, 1, 7, 4}});
  DichotomousCounts swapped = counts;
  swapped.A = counts.C;
  swapped.B = counts.D;
  swapped.C = counts.A;
  swapped.D = counts.B;
  const MhOddsRatio ratio = MhLogOddsRatio(counts);
  const MhOddsRatio swapped_ratio = MhLogOddsRatio(swapped);
  ASSERT_GT(ratio.MhLor.Value(), 0.0);
  EXPECT_DOUBLE_EQ(swapped_ratio.MhLor.Value(), -ratio.MhLor.Value());
  EXPECT_DOUBLE_EQ(MhChiSquare(swapped).Value(), MhChiSquare(counts).Value());
  const Result se = MhLorStandardError(counts, ratio.MhAlpha).LorSe;
  const Result swapped_se = MhLorStandardError(swapped, swapped_ratio.MhAlpha).LorSe;
  EXPECT_NEAR(swapped_se.Value(), se.Value(), 0.00011);
  EXPECT_NEAR(MhLorZ(swapped_ratio.MhLor, swapped_se).Value(), -MhLorZ(ratio.MhLor, se).Value(), 0.001);
}

// z is the quotient of the printed values: 0.1234 / 0.0567 = 2.176367 -> 2.1764;
// a printed standard error of 0 gives "." rather than a division by zero.
TEST(MantelHaenszel, LorZUsesThePrintedValues) {
  EXPECT_DOUBLE_EQ(MhLorZ(Result::Double(0.1234), Result::Double(0.0567)).Value(), 2.1764);
  EXPECT_DOUBLE_EQ(MhLorZ(Result::Double(-0.1234), Result::Double(0.0567)).Value(), -2.1764);
  EXPECT_TRUE(MhLorZ(Result::Double(0.1234), Result::Double(0.0)).IsMissing());
  EXPECT_TRUE(MhLorZ(Result::Missing(), Result::Double(0.0567)).IsMissing());
  EXPECT_TRUE(MhLorZ(Result::Double(0.1234), Result::Missing()).IsMissing());
}

TEST(MantelHaenszel, MhAlphaIsHeldAsAFloat) {
  // alpha = (4 / 8 + 16 / 10) / (4 / 8 + 1 / 10) = 2.1 / 0.6 = 3.5 in exact
  // arithmetic; the double quotient 3.5000000000000004 is stored as the float 3.5.
  const MhOddsRatio ratio = MhLogOddsRatio(MakeCounts(1, {{2, 2, 2, 2}, {4, 1, 1, 4}}));
  EXPECT_EQ(ratio.MhAlpha, 3.5f);
  EXPECT_DOUBLE_EQ(ratio.MhLor.Value(), 1.2528);  // ln 3.5 = 1.252763
}

// Products of two counts beyond 32 bits: one stratum A = 40000, B = 20000,
// C = 30000, D = 30000 has m0 * m1 = 3.5e9 and n_R * n_F = 3.6e9.
//   SumE = 70000 * 60000 / 120000 = 35000, SumV = (3.5e9 / 119999) * (3.6e9 / 1.44e10)
//   = 7291.727431, chi = 4999.5^2 / SumV = 3427.857183 -> 3427.8572;
//   alpha = (1.2e9 / 120000) / (6e8 / 120000) = 2, ln 2 -> 0.6931; with one
//   table the SE is Woolf's sqrt(1/A + 1/B + 1/C + 1/D) = 0.011902 -> 0.0119.
TEST(MantelHaenszel, CountsBeyondThirtyTwoBitProducts) {
  const DichotomousCounts counts = MakeCounts(1, {{40000, 20000, 30000, 30000}});
  EXPECT_EQ(FormatResult(MhChiSquare(counts)), "3427.8572");
  const MhOddsRatio ratio = MhLogOddsRatio(counts);
  EXPECT_EQ(FormatResult(ratio.MhLor), "0.6931");
  EXPECT_EQ(FormatResult(MhLorStandardError(counts, ratio.MhAlpha).LorSe), "0.0119");
}

}  // namespace
}  // namespace quarn
