#include "dtf/dichotomous_dtf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../dif/count_tables.h"
#include "numbers/number_format.h"

namespace quarn {
namespace {

using testing::MakeCounts;

DtfItemInput Valid(float lor, float variance) { return DtfItemInput{lor, variance}; }
DtfItemInput NotFormed() { return DtfItemInput{}; }

std::vector<std::string> Printed(const DtfEstimate& estimate) {
  return {FormatResult(estimate.Value), FormatResult(estimate.Se), FormatResult(estimate.Z)};
}

// One stratum (10, 5, 4, 8): ln 4 = 1.3863, variance 1/10 + 1/5 + 1/4 + 1/8 =
// 0.675, each kept rounded to 4 decimals as a float.
TEST(DichotomousDtfItemInput, RoundedLogOddsRatioAndVarianceAsFloats) {
  const DtfItemInput input = DichotomousDtfItemInput(MakeCounts(1, {{10, 5, 4, 8}}));
  ASSERT_TRUE(input.IsValid());
  EXPECT_EQ(*input.ItemLor, 1.3863f);
  EXPECT_EQ(*input.ItemLorVariance, 0.675f);
  EXPECT_FALSE(DichotomousDtfItemInput(MakeCounts(1, {{3, 2, 4, 0}, {5, 1, 3, 0}})).IsValid());
}

// Valid items 0.2, 0.5, -0.4 with variances 0.04, 0.09, 0.01 and one item
// without an odds ratio, which takes no part (n = 3).
//   Tau^2: mean 0.1, SS = 0.01 + 0.16 + 0.25 = 0.42, sum V = 0.14,
//     value (0.42 - 0.14) / 3 = 0.0933 -> 0.093, SE sqrt(0.14^2 * 2 / 3) = 0.1143 -> 0.114,
//     Z 0.093 / 0.114 = 0.8158 -> 0.816.
//   Weighted: w = 25, 11.1111, 100; sum w = 136.1111, sum w^2 = 10748.4568,
//     mu = (5 + 5.5556 - 40) / 136.1111 = -0.216327,
//     SSw = 625 * 0.416327^2 + 123.4568 * 0.716327^2 + 10000 * 0.183673^2 = 509.035,
//     value (509.035 - 136.111) / 10748.457 = 0.0347 -> 0.035,
//     SE (509.035 / 10748.457) * sqrt(2 / 3) = 0.0387 -> 0.039, Z 0.035 / 0.039 = 0.8974 -> 0.897.
TEST(DtfEstimators, AgreeWithHandComputation) {
  const std::vector<DtfItemInput> items = {Valid(0.2f, 0.04f), NotFormed(), Valid(0.5f, 0.09f),
                                           Valid(-0.4f, 0.01f)};
  EXPECT_EQ(Printed(DtfTauSquared(items)), (std::vector<std::string>{"0.093", "0.114", "0.816"}));
  EXPECT_EQ(Printed(DtfWeightedTauSquared(items)), (std::vector<std::string>{"0.035", "0.039", "0.897"}));
}

// Equal log odds ratios: SS = 0, so Tau^2 = -(0.1 + 0.3) / 2 = -0.2 with SE 0
// and no z; weighted -(10 + 3.3333) / (100 + 11.1111) = -0.12, SE 0, no z.
TEST(DtfEstimators, NoSpreadGivesNegativeEstimatesWithoutZ) {
  const std::vector<DtfItemInput> items = {Valid(0.5f, 0.1f), Valid(0.5f, 0.3f)};
  EXPECT_EQ(Printed(DtfTauSquared(items)), (std::vector<std::string>{"-0.2", "0", "."}));
  EXPECT_EQ(Printed(DtfWeightedTauSquared(items)), (std::vector<std::string>{"-0.12", "0", "."}));
}

TEST(DtfEstimators, FewerThanTwoValidItemsGiveNothing) {
  const std::vector<std::string> none = {".", ".", "."};
  for (const std::vector<DtfItemInput>& items :
       {std::vector<DtfItemInput>{}, {Valid(0.5f, 0.1f)}, {Valid(0.5f, 0.1f), NotFormed(), NotFormed()}}) {
    EXPECT_EQ(Printed(DtfTauSquared(items)), none);
    EXPECT_EQ(Printed(DtfWeightedTauSquared(items)), none);
  }
}

// A stored variance of 0 has no weight: the weighted row is "." throughout,
// while the unweighted row is formed: mean 0.3, SS = 0.08, value
// (0.08 - 0.1) / 2 = -0.01, SE sqrt(0.04^2 * 1) = 0.04, Z -0.01 / 0.04 = -0.25.
TEST(DtfEstimators, ZeroVarianceEmptiesOnlyTheWeightedRow) {
  const std::vector<DtfItemInput> items = {Valid(0.1f, 0.0f), Valid(0.5f, 0.1f)};
  EXPECT_EQ(Printed(DtfTauSquared(items)), (std::vector<std::string>{"-0.01", "0.04", "-0.25"}));
  EXPECT_EQ(Printed(DtfWeightedTauSquared(items)), (std::vector<std::string>{".", ".", "."}));
}

// Cells are cut to 14 characters and padded to 15, the name on the right and
// the numbers on the left.
TEST(WriteDtfTable, CellsOfFifteenCharacters) {
  DtfEstimate estimate;
  estimate.Value = Result::Double(0.235);
  estimate.Se = Result::Double(0.107);
  estimate.Z = Result::Missing();
  const std::string expected = std::string("DTF STATISTICS: DICHOTOMOUS ITEMS\r\n") + std::string(60, '-') +
                               "\r\n" + "Statistic                Value             SE              Z\r\n" +
                               std::string(60, '-') + "\r\n" +
                               "A very long na           0.235          0.107              .\r\n" +
                               std::string(60, '-') + "\r\n\r\n\r\n\r\n";
  EXPECT_EQ(WriteDtfTable("DTF STATISTICS: DICHOTOMOUS ITEMS", {{"A very long name", estimate}}), expected);
}

}  // namespace
}  // namespace quarn
