#include "dif/effect_sizes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/output_sink.h"
#include "category_tables.h"
#include "count_tables.h"
#include "data/data_import.h"
#include "dif/dichotomous_dif.h"
#include "dif/polytomous_dif.h"
#include "../core_test_support.h"

namespace quarn {
namespace {

using testing::CategoryStratum;
using testing::MakeCategoryCounts;

// Categories 0..2; stratum 1 reference [1, 0, 2], focal [2, 0, 1]; stratum 2
// reference [0, 1, 1], focal [1, 1, 0]; stratum 3 reference [3, 0, 0] only.
// By hand: m_F - m_R = 2/3 - 4/3 and 0.5 - 1.5, focal weights 3/5 and 2/5
// (stratum 3 has no focal member), SMD = -0.4 - 0.4 = -0.8.
// V_k = n_R n_F (N Q - T^2) / (N^2 (N - 1)) = 9/180 * 36 = 1.8 and
// 4/48 * 8 = 0.666667; Var = 0.36 (2/3)^2 1.8 + 0.16 * 1^2 * 0.666667 =
// 0.394667, SE 0.628225, z -1.273429. Mantel: (7 - 5)^2 / 2.466667 = 1.621622,
// p = erfc(sqrt(1.621622 / 2)) = 0.202866. SD over all 13 responses
// (7 zeros, 2 ones, 4 twos): sqrt((18 - 100/13) / 12) = 0.926809,
// SMD/SD = -0.863177: large, but the Mantel test is not significant: AA.
TEST(PolytomousEffectSize, HandComputedTable) {
  const CategoryCounts counts = MakeCategoryCounts(
      0, 2, 1, {{{1, 0, 2}, {2, 0, 1}}, {{0, 1, 1}, {1, 1, 0}}, {{3, 0, 0}, {0, 0, 0}}});
  const PolytomousEffectSize e = ComputePolytomousEffectSize(counts);
  EXPECT_NEAR(*e.Smd, -0.8, 1e-12);
  EXPECT_NEAR(*e.SmdSe, 0.6282250, 1e-6);
  EXPECT_NEAR(*e.SmdZ, -1.2734291, 1e-6);
  EXPECT_NEAR(*e.MantelP, 0.2028658, 1e-6);
  EXPECT_NEAR(*e.ItemSd, 0.9268087, 1e-6);
  EXPECT_NEAR(*e.SmdOverSd, -0.8631771, 1e-6);
  EXPECT_EQ(e.EtsClass, "AA");
}

// An item every member answers in one category: SMD 0, no SE, no Mantel
// chi-square, SD 0, so no SMD/SD and no class.
TEST(PolytomousEffectSize, OneCategoryHasNoRatioAndNoClass) {
  const CategoryCounts counts = MakeCategoryCounts(1, 1, 0, {{{4}, {3}}});
  const PolytomousEffectSize e = ComputePolytomousEffectSize(counts);
  EXPECT_DOUBLE_EQ(*e.Smd, 0.0);
  EXPECT_FALSE(e.SmdSe);
  EXPECT_FALSE(e.MantelP);
  EXPECT_FALSE(e.SmdOverSd);
  EXPECT_EQ(e.EtsClass, ".");
}

// The class bounds, applied to the printed (4-decimal) p and ratio.
TEST(PolytomousEffectSize, EtsClassBounds) {
  struct Case {
    double p, smd, ratio;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {0.01, -0.2, -0.17, "AA"},       {0.01, -0.2, -0.17004, "AA"},  // prints -0.1700
      {0.01, -0.2, -0.17006, "BB-"},   {0.01, 0.2, 0.25, "BB+"},
      {0.01, 0.3, 0.25006, "CC+"},     {0.01, -0.4, -0.42053, "CC-"},
      {0.05, -0.4, -0.42, "CC-"},      {0.050049, -0.4, -0.42, "CC-"},  // prints 0.0500, not above .05
      {0.05006, -0.4, -0.42, "AA"},    {0.071018, -0.183341, -0.215279, "AA"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EtsPolytomousClass(c.p, c.smd, c.ratio), c.expected) << c.p << " " << c.ratio;
  }
  EXPECT_EQ(EtsPolytomousClass(std::nullopt, 0.0, 0.0), "AA");
  EXPECT_EQ(EtsPolytomousClass(0.01, std::nullopt, std::nullopt), ".");
}

// The 2 x 2 tables (A, B, C, D) = (5, 3, 2, 4), (5, 1, 1, 6), (10, 4, 3, 9)
// and a stratum (4, 0, 0, 0) without focal members. By hand: focal weights
// 6/25, 7/25, 12/25; STD P-DIF = 0.24 (2/6 - 5/8) + 0.28 (1/7 - 5/6) +
// 0.48 (3/12 - 10/14) = -0.486190. Var = P_F (1 - P_F) / n_F with
// P_F = 6/25 (0.007296), plus sum w^2 P_R (1 - P_R) / n_R = 0.001688 +
// 0.001815 + 0.003359: 0.0141569, SE 0.118983, z -4.086224.
TEST(DichotomousEffectSize, HandComputedStdPDif) {
  const DichotomousCounts counts = testing::MakeCounts(0, {{4, 0, 0, 0}, {5, 3, 2, 4}, {5, 1, 1, 6}, {10, 4, 3, 9}});
  const DichotomousEffectSize e = ComputeDichotomousEffectSize(counts);
  EXPECT_NEAR(*e.StdPDif, -0.4861905, 1e-7);
  EXPECT_NEAR(*e.StdPDifSe, 0.1189828, 1e-7);
  EXPECT_NEAR(*e.StdPDifZ, -4.0862236, 1e-6);
  const DichotomousEffectSize none = ComputeDichotomousEffectSize(testing::MakeCounts(0, {{4, 1, 0, 0}}));
  EXPECT_FALSE(none.StdPDif);
  EXPECT_FALSE(none.StdPDifSe);
}

DataSet ImportedVerbalPoly() { return testing::Imported("verbal_poly.txt"); }

// examples/verbal_poly.txt, items 1-24, group 26, reference 0, focal 1, sum
// matching, stratum size 1, with effect sizes.
AnalysisRequest VerbalPolyRequest() {
  AnalysisChoices choices = testing::VerbalChoices();
  choices.effect_sizes = true;
  return std::get<AnalysisRequest>(ValidateRequest(choices));
}

std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream stream(line);
  std::string field;
  while (std::getline(stream, field, ',')) {
    if (field.size() >= 2 && field.front() == '"') field = field.substr(1, field.size() - 2);
    fields.push_back(field);
  }
  return fields;
}

// Every item against the peer values of tests/data_files/peers/verbal_poly-smd.csv
// (difR 5.1, base R and a Python implementation of the formulas; same request):
// columns smd, se_smd, z_smd, mantel_p, sd_total (n - 1), smd_over_sd, ets.
TEST(PolytomousEffectSize, VerbalPolyMatchesPeerValues) {
  const DataSet data = ImportedVerbalPoly();
  const AnalysisRequest request = VerbalPolyRequest();
  const Strata strata = std::get<Strata>(AssignStrata(request, data, ItemRange::Gathered));
  const PolytomousDifResults results =
      std::get<PolytomousDifResults>(ComputePolytomousDif(data, request, strata));
  ASSERT_EQ(results.EffectSizes.size(), 24u);

  std::ifstream peers(std::string(QUARN_TEST_DATA) + "/peers/verbal_poly-smd.csv");
  std::string line;
  std::getline(peers, line);
  std::size_t rows = 0;
  while (std::getline(peers, line)) {
    const std::vector<std::string> f = CsvFields(line);
    const std::size_t position = static_cast<std::size_t>(std::stoi(f[0]) - 1);
    const PolytomousEffectSize& e = results.EffectSizes.at(position).Values;
    SCOPED_TRACE("item " + f[0]);
    EXPECT_NEAR(*e.Smd, std::stod(f[5]), 1e-9);
    EXPECT_NEAR(*e.SmdSe, std::stod(f[7]), 1e-9);
    EXPECT_NEAR(*e.SmdZ, std::stod(f[8]), 1e-8);
    EXPECT_NEAR(*e.MantelP, std::stod(f[10]), 1e-9);
    EXPECT_NEAR(*e.ItemSd, std::stod(f[11]), 1e-9);
    EXPECT_NEAR(*e.SmdOverSd, std::stod(f[13]), 1e-9);
    EXPECT_EQ(e.EtsClass, f[14]);
    ++rows;
  }
  EXPECT_EQ(rows, 24u);

  // The worked example: item 6 SMD -0.343092, SE 0.103417, z -3.3176,
  // p 0.000480, SD 0.815857, SMD/SD -0.42053, CC-; item 2 p 0.071018, AA
  // although |SMD/SD| is 0.215.
  const PolytomousEffectSize& item6 = results.EffectSizes[5].Values;
  EXPECT_NEAR(*item6.Smd, -0.343092, 5e-7);
  EXPECT_NEAR(*item6.SmdSe, 0.103417, 5e-7);
  EXPECT_NEAR(*item6.SmdZ, -3.3176, 5e-5);
  EXPECT_NEAR(*item6.MantelP, 0.000480, 5e-7);
  EXPECT_NEAR(*item6.ItemSd, 0.815857, 5e-7);
  EXPECT_NEAR(*item6.SmdOverSd, -0.42053, 5e-6);
  EXPECT_EQ(item6.EtsClass, "CC-");
  const PolytomousEffectSize& item2 = results.EffectSizes[1].Values;
  EXPECT_NEAR(*item2.MantelP, 0.071018, 5e-7);
  EXPECT_NEAR(std::abs(*item2.SmdOverSd), 0.215, 5e-4);
  EXPECT_EQ(item2.EtsClass, "AA");
}

// STD P-DIF of a 0/1 item is the SMD of the same item read as a polytomous
// one: verbal.txt, items 1-24, group 26, reference 0, focal 1, through the two
// analyses' own count tables, at 1 and 5 threads.
TEST(DichotomousEffectSize, StdPDifIsTheSmdOfA01Item) {
  const DataSet data = testing::Imported("verbal.txt");
  AnalysisRequest request = VerbalPolyRequest();
  const Strata dichotomous_strata = std::get<Strata>(AssignStrata(request, data, ItemRange::NotGathered));
  const Strata polytomous_strata = std::get<Strata>(AssignStrata(request, data, ItemRange::Gathered));
  const DichotomousDifResults one = ComputeDichotomousDif(data, request, dichotomous_strata);
  request.Threads = 5;
  const DichotomousDifResults five = ComputeDichotomousDif(data, request, dichotomous_strata);
  const PolytomousDifResults polytomous =
      std::get<PolytomousDifResults>(ComputePolytomousDif(data, request, polytomous_strata));
  ASSERT_EQ(one.EffectSizes.size(), 24u);
  for (std::size_t k = 0; k < 24; ++k) {
    SCOPED_TRACE("item " + std::to_string(k + 1));
    EXPECT_NEAR(*one.EffectSizes[k].Values.StdPDif, *polytomous.EffectSizes[k].Values.Smd, 1e-12);
    EXPECT_EQ(*one.EffectSizes[k].Values.StdPDifSe, *five.EffectSizes[k].Values.StdPDifSe);
  }
}

// The block follows the unchanged report; without the option there is none.
TEST(EffectSizesReport, BlockFollowsThePolytomousReportOnlyWhenAskedFor) {
  const DataSet data = ImportedVerbalPoly();
  AnalysisRequest request = VerbalPolyRequest();
  const Strata strata = std::get<Strata>(AssignStrata(request, data, ItemRange::Gathered));
  StringSink with;
  WritePolytomousDifReport(std::get<PolytomousDifResults>(ComputePolytomousDif(data, request, strata)), request,
                           strata, with);
  request.EffectSizes = false;
  StringSink without;
  WritePolytomousDifReport(std::get<PolytomousDifResults>(ComputePolytomousDif(data, request, strata)), request,
                           strata, without);
  const std::string& full = with.Text();
  ASSERT_EQ(full.substr(0, without.Text().size()), without.Text());
  const std::string block = full.substr(without.Text().size());
  const std::string hyphens(80, '-');
  // Item 6 printed to 4 decimals: -0.3431, 0.1034, -3.3176, 0.8159, -0.4205,
  // p 0.0005; every row 80 characters.
  const std::string expected_start = "EFFECT SIZES: POLYTOMOUS ITEMS\r\n" + hyphens + "\r\n" +
                                     "Name             SMD    SMD SE     SMD Z   ITEM SD    SMD/SD  MANTEL P       ETS\r\n" +
                                     hyphens + "\r\n";
  EXPECT_EQ(block.substr(0, expected_start.size()), expected_start);
  EXPECT_NE(block.find("Var 6        -0.3431    0.1034   -3.3176    0.8159   -0.4205    0.0005       CC-\r\n"),
            std::string::npos);
  EXPECT_EQ(block.substr(block.size() - 88), hyphens + "\r\n\r\n\r\n\r\n");
}

}  // namespace
}  // namespace quarn
