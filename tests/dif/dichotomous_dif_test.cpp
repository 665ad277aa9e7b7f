#include "dif/dichotomous_dif.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/output_sink.h"
#include "catalog.h"
#include "count_tables.h"
#include "numbers/number_format.h"

namespace quarn {
namespace {

using testing::MakeCounts;

// Cases of a small data set: item 1, item 2, group (1 reference, 2 focal, 9
// neither), external stratifier.
DataSet MixedResponses() {
  const std::vector<std::vector<float>> cases = {
      {1, 1, 1, 1},
      {0, MISSING_CODE, 1, 1},
      {1, 2, 1, 2},
      {0, 0, 2, 1},
      {1, 0.5f, 2, 2},
      {1, 1, 2, 2},
      {0, 1, 9, 1},
  };
  DataSet data(static_cast<std::int32_t>(cases.size()), 4);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (std::size_t v = 0; v < cases[i].size(); ++v) {
      data.SetCell(static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(v + 1), cases[i][v]);
    }
  }
  return data;
}

// The strata of MixedResponses stratified by variable 4.
Strata MixedResponsesStrata() {
  Strata strata;
  strata.Stratum = {1, 1, 2, 1, 2, 2, 1};
  strata.GroupCode = {REFERENCE_GROUP, REFERENCE_GROUP, REFERENCE_GROUP, FOCAL_GROUP, FOCAL_GROUP,
                      FOCAL_GROUP, MISSING_CODE};
  strata.MinStratum = 1;
  strata.MaxStratum = 2;
  strata.RefCount = 3;
  strata.FocalCount = 3;
  return strata;
}

TEST(CountDichotomousItem, CountsOnlyResponsesZeroAndOneOfGroupMembers) {
  const DataSet data = MixedResponses();
  const Strata strata = MixedResponsesStrata();
  DichotomousCounts counts = EmptyDichotomousCounts(strata);
  // Item 1: stratum 1 holds reference 1, 0 and focal 0; stratum 2 reference 1
  // and focal 1, 1. Case 7 belongs to neither group.
  CountDichotomousItem(data, 1, strata, counts);
  EXPECT_EQ(counts.A, (std::vector<std::int64_t>{1, 1}));
  EXPECT_EQ(counts.B, (std::vector<std::int64_t>{1, 0}));
  EXPECT_EQ(counts.C, (std::vector<std::int64_t>{0, 2}));
  EXPECT_EQ(counts.D, (std::vector<std::int64_t>{1, 0}));
  // Item 2 reuses the tables: the missing response, the 2 and the 0.5 are left out.
  CountDichotomousItem(data, 2, strata, counts);
  EXPECT_EQ(counts.A, (std::vector<std::int64_t>{1, 0}));
  EXPECT_EQ(counts.B, (std::vector<std::int64_t>{0, 0}));
  EXPECT_EQ(counts.C, (std::vector<std::int64_t>{0, 1}));
  EXPECT_EQ(counts.D, (std::vector<std::int64_t>{1, 0}));
}

// Stratum table of the last item, header counts of all members: with items 1
// and 2 the strata hold 1 + 1 and 0 + 1 members who answered item 2 with 0 or
// 1, while the header counts 3 reference and 3 focal members.
TEST(DichotomousDifReport, StratumTableCountsTheLastItemsAnswers) {
  AnalysisChoices choices;
  choices.checked_items = {1, 2};
  choices.group_var = 3;
  choices.reference_text = "1";
  choices.focal_text = "2";
  choices.stratify_by_external = true;
  choices.strat_var = 4;
  choices.print_strata = true;
  StringSink sink;
  const std::optional<Message> message =
      RunAnalysis(*FindAnalysis("dif-dichotomous"), MixedResponses(), choices, sink);
  ASSERT_FALSE(message.has_value()) << message->text;
  const std::string& report = sink.Text();
  EXPECT_NE(report.find("Number of reference group members: 3\r\n"), std::string::npos);
  EXPECT_NE(report.find("Number of focal group members: 3\r\n"), std::string::npos);
  EXPECT_NE(report.find("\r\n1           1           1           \r\n"
                        "2           0           1           \r\n"),
            std::string::npos)
      << report;
  // The statistics table follows the stratum table, then two empty lines and
  // the conditional differences.
  const std::size_t statistics = report.find("DIF STATISTICS: DICHOTOMOUS ITEMS\r\n");
  const std::size_t differences = report.find("CONDITIONAL DIFFERENCES: Intervals of size 0.1\r\n");
  ASSERT_NE(statistics, std::string::npos);
  ASSERT_NE(differences, std::string::npos);
  EXPECT_LT(report.find("STRATUM-LEVEL INFORMATION"), statistics);
  EXPECT_EQ(report.substr(differences - 86, 86), std::string(80, '-') + "\r\n\r\n\r\n");
}

// Strata 0 to 10 (intervals: 0-1, then one stratum each). Interval 1 pools
// strata 0 (1, 1, 0, 2) and 1 (3, 1, 1, 1): 4 / 6 - 1 / 4 = 0.416667 -> 0.42.
// Stratum 2 has no focal member and stratum 4 no reference member: ".".
// Stratum 3: 1 / 2 - 63 / 125 = -0.004, a negative zero printed as 0.
// Strata 5 to 10 are empty: ".".
TEST(DichotomousConditionalDifferences, PoolsStrataOfAnInterval) {
  const DichotomousCounts counts = MakeCounts(
      0, {{1, 1, 0, 2}, {3, 1, 1, 1}, {2, 1, 0, 0}, {1, 1, 63, 62}, {0, 0, 3, 1}, {}, {}, {}, {}, {}, {}});
  const std::array<Result, INTERVAL_COUNT> differences =
      DichotomousConditionalDifferences(counts, ComputeIntervalBounds(0, 10));
  const std::vector<std::string> expected = {"0.42", ".", "0", ".", ".", ".", ".", ".", ".", "."};
  for (std::size_t j = 0; j < expected.size(); ++j) {
    EXPECT_EQ(FormatResult(differences[j]), expected[j]) << "interval " << j + 1;
  }
}

// An item whose odds ratio cannot be formed prints "." from MH LOR to ETS but
// keeps its chi-square (strata (3, 2, 4, 0) and (5, 1, 3, 0): 0.7972, see the
// Mantel-Haenszel tests).
TEST(DichotomousItemStatistics, NotFormedOddsRatioEmptiesTheDependentColumns) {
  const DichotomousItemStatistics statistics =
      ComputeDichotomousItemStatistics(MakeCounts(1, {{3, 2, 4, 0}, {5, 1, 3, 0}}));
  EXPECT_DOUBLE_EQ(statistics.MhChi.Value(), 0.7972);
  for (const Result& result : {statistics.MhLor, statistics.LorSe, statistics.LorZ, statistics.Bd}) {
    EXPECT_TRUE(result.IsMissing());
  }
  EXPECT_EQ(statistics.Cdr, ".");
  EXPECT_EQ(statistics.Ets, ".");
}

}  // namespace
}  // namespace quarn
