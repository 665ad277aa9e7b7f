#include "dif/focal_lor_se.h"

#include <gtest/gtest.h>

#include <string>

#include "catalog.h"
#include "data/data_import.h"

namespace quarn {
namespace {

AnalysisOutcome RunOf(const std::string& analysis, const std::string& file, std::int32_t last_item,
                      std::int32_t group, const std::string& reference, const std::string& focal) {
  std::variant<DataSet, Message> imported =
      ImportDataFile(std::string(QUARN_TEST_DATA) + "/data/" + file, Delimiter::Space);
  AnalysisChoices choices;
  for (std::int32_t item = 1; item <= last_item; ++item) choices.checked_items.push_back(item);
  choices.group_var = group;
  choices.reference_text = reference;
  choices.focal_text = focal;
  AnalysisOutcome outcome = ComputeAnalysis(*FindAnalysis(analysis), std::get<DataSet>(imported), choices);
  EXPECT_TRUE(outcome.Run) << (outcome.Stopped ? outcome.Stopped->text : std::string());
  return outcome;
}

// The SE of each focal group's log odds ratio of 0/1 items is that of
// Robins, Breslow and Greenland: from R 4.2's mantelhaen.test by
// tools/reference/rbg_se_reference.R on spisa.txt, items 1-45 (strata their
// sum), group 50 (reading SPIEGEL online), reference 1, focal 2 and 3.
TEST(FocalLogOddsRatioSe, ZeroOneItemsTakeTheVarianceOfRobinsBreslowAndGreenland) {
  const AnalysisOutcome outcome = RunOf("dif-gmh", "spisa.txt", 45, 50, "1", "2,3");
  ASSERT_TRUE(outcome.Run);
  const GmhResults& results = std::get<GmhResults>(outcome.Run->Results);
  const struct {
    std::size_t item;
    double focal_2;
    double focal_3;
  } cases[] = {{1, 0.28992813622639413, 0.27507845994346841},
               {7, 0.25727185531805002, 0.29746081378023309},
               {30, 0.2380242904866684, 0.24634689688021405}};
  for (const auto& c : cases) {
    const GmhItem& item = results.Items.at(c.item - 1);
    ASSERT_EQ(item.LogOddsRatioSes.size(), 2u);
    ASSERT_TRUE(item.LogOddsRatioSes[0] && item.LogOddsRatioSes[1]) << c.item;
    EXPECT_NEAR(*item.LogOddsRatioSes[0], c.focal_2, 1e-12) << c.item;
    EXPECT_NEAR(*item.LogOddsRatioSes[1], c.focal_3, 1e-12) << c.item;
  }
}

// For polytomous items it is the Liu-Agresti SE that dif-polytomous prints
// for the same two groups (checked there against its peers), from the same
// unrounded variance: bfi.txt items 1-5 by education (27), reference 1,
// focal 2 and 3.
TEST(FocalLogOddsRatioSe, PolytomousItemsTakeTheLiuAgrestiVariance) {
  const AnalysisOutcome gmh = RunOf("dif-gmh", "bfi.txt", 5, 27, "1", "2,3");
  ASSERT_TRUE(gmh.Run);
  const GmhResults& several = std::get<GmhResults>(gmh.Run->Results);
  for (const std::size_t focal_group : {0u, 1u}) {
    const AnalysisOutcome two_groups = RunOf("dif-polytomous", "bfi.txt", 5, 27, "1", focal_group == 0 ? "2" : "3");
    ASSERT_TRUE(two_groups.Run);
    const PolytomousDifResults& pair = std::get<PolytomousDifResults>(two_groups.Run->Results);
    ASSERT_EQ(several.Items.size(), pair.Items.size());
    for (std::size_t k = 0; k < several.Items.size(); ++k) {
      const std::optional<double>& se = several.Items[k].LogOddsRatioSes.at(focal_group);
      ASSERT_TRUE(se) << k;
      EXPECT_NEAR(*se, pair.Items[k].Statistics.LorSe.UnroundedValue(), 1e-12) << k << " " << focal_group;
    }
  }
}

// Hand computation for the one table A 10, B 5, C 4, D 6 (N 25): P 0.64,
// Q 0.36, R 2.4, S 0.8, so 1.536 / 11.52 + (0.512 + 0.864) / 3.84 +
// 0.288 / 1.28 = 0.7166666...; a table of one group adds nothing; without a
// B C (or A D) product in any table there is no variance.
TEST(FocalLogOddsRatioSe, RobinsBreslowGreenlandByHand) {
  EXPECT_NEAR(*RobinsBreslowGreenlandVariance({{10, 5, 4, 6}}), 0.71666666666666667, 1e-14);
  EXPECT_NEAR(*RobinsBreslowGreenlandVariance({{10, 5, 4, 6}, {3, 0, 0, 0}}), 0.71666666666666667, 1e-14);
  EXPECT_FALSE(RobinsBreslowGreenlandVariance({{10, 0, 4, 6}, {8, 0, 2, 3}}));
  EXPECT_FALSE(RobinsBreslowGreenlandVariance({{10, 5, 0, 0}}));
}

}  // namespace
}  // namespace quarn
