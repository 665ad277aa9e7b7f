#include "analysis/report_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn {
namespace {

Strata StrataOf(std::int32_t min_stratum, std::int32_t max_stratum, std::int64_t ref, std::int64_t focal) {
  Strata strata;
  strata.MinStratum = min_stratum;
  strata.MaxStratum = max_stratum;
  strata.RefCount = ref;
  strata.FocalCount = focal;
  return strata;
}

AnalysisRequest Request() {
  AnalysisRequest request;
  request.SelectedItems = {1};
  request.GroupVar = 1;
  request.ReferenceText = "1";
  request.FocalText = "2";
  return request;
}

// The worked example of the header block: sum of items, size 1, scores 0 to
// 20, 700 reference and 300 focal members, grouping variable 1, values 1 and 2.
TEST(WriteHeaderBlock, WorkedExample) {
  EXPECT_EQ(WriteHeaderBlock("DIF analysis: Nonparametric tests for dichotomous items", Request(),
                             StrataOf(0, 20, 700, 300)),
            "DIF analysis: Nonparametric tests for dichotomous items\r\n"
            "Stratifying variable: Sum of item responses\r\n"
            "Stratum size: 1\r\n"
            "Number of strata: 21\r\n"
            "Number of reference group members: 700\r\n"
            "Number of focal group members: 300\r\n"
            "Grouping variable: Var1\r\n"
            "Reference Value = 1, Focal Value = 2\r\n"
            "\r\n"
            "\r\n");
}

TEST(WriteHeaderBlock, ExternalVariableSizeAndTypedTexts) {
  struct Case {
    double size;
    const char* size_line;
  };
  // 0.12345 -> 0.123; 0.0005 * 1000 = 0.5 is a tie and goes to 0.
  const std::vector<Case> cases = {{0.12345, "Stratum size: 0.123\r\n"},
                                   {2.0, "Stratum size: 2\r\n"},
                                   {0.0005, "Stratum size: 0\r\n"}};
  for (const Case& c : cases) {
    AnalysisRequest request = Request();
    request.StratifyByExternal = true;
    request.StratVar = 12;
    request.GroupVar = 12;
    request.ReferenceText = " 0 ";
    request.FocalText = "1.0";
    request.StratumSize = c.size;
    const std::string block = WriteHeaderBlock("T", request, StrataOf(3, 7, 5, 6));
    EXPECT_NE(block.find("Stratifying variable: External variable = Var 12\r\n"), std::string::npos);
    EXPECT_NE(block.find(c.size_line), std::string::npos) << c.size;
    EXPECT_NE(block.find("Number of strata: 5\r\n"), std::string::npos);
    EXPECT_NE(block.find("Grouping variable: Var12\r\n"), std::string::npos);
    EXPECT_NE(block.find("Reference Value =  0 , Focal Value = 1.0\r\n\r\n\r\n"), std::string::npos);
  }
}

TEST(WriteStratumTable, OneRowPerStratumEmptyOnesIncluded) {
  const std::string table = WriteStratumTable(StrataOf(2, 4, 0, 0), {5, 0, 1234567890123}, {0, 0, 7});
  const std::string rule(36, '-');
  // Cells of 12 characters, left-aligned, counts cut to their first 9 digits.
  EXPECT_EQ(table, "STRATUM-LEVEL INFORMATION\r\n" + rule +
                       "\r\n"
                       "          Reference   Focal\r\n"
                       "Stratum   Frequency   Frequency\r\n" +
                       rule +
                       "\r\n"
                       "2           5           0           \r\n"
                       "3           0           0           \r\n"
                       "4           123456789   7           \r\n" +
                       rule + "\r\n\r\n\r\n");
}

TEST(WriteStatisticsTable, RowsAreCutAndAligned) {
  const ResultGrid grid = {
      {std::string("Name"), std::string("MH CHI"), std::string("ETS")},
      {VariableName(1000), Result::Double(123456.7891), std::string("A")},
      {VariableName(2), Result::Missing(), std::monostate()},
  };
  const std::string rule = std::string(30, '-') + "\r\n";
  EXPECT_EQ(WriteStatisticsTable("DIF STATISTICS: DICHOTOMOUS ITEMS", grid),
            "DIF STATISTICS: DICHOTOMOUS ITEMS\r\n" + rule +
                "Name          MH CHI       ETS\r\n" + rule +
                "Var 1000   123456.78         A\r\n"
                "Var 2              .          \r\n" +
                rule);
}

// The printed Lower and Upper bounds of each worked example of the intervals,
// and how many strata of MinStratum..MaxStratum fall in each interval.
TEST(IntervalBounds, WorkedExamples) {
  struct Case {
    std::int32_t min_stratum;
    std::int32_t max_stratum;
    const char* title;
    const char* lower;
    const char* upper;
    std::vector<int> strata_per_interval;
  };
  const std::vector<Case> cases = {
      {5, 5, "CONDITIONAL DIFFERENCES: Intervals of size 0",
       "Lower          5       5       5       5       5       5       5       5       5       5",
       "Upper          5       5       5       5       5       5       5       5       5     5.1",
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {0, 30, "CONDITIONAL DIFFERENCES: Intervals of size 3",
       "Lower          0       3       6       9      12      15      18      21      24      27",
       "Upper          3       6       9      12      15      18      21      24      27    30.1",
       {4, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
      {0, 10, "CONDITIONAL DIFFERENCES: Intervals of size 1",
       "Lower          0       1       2       3       4       5       6       7       8       9",
       "Upper          1       2       3       4       5       6       7       8       9    10.1",
       {2, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {1, 20, "CONDITIONAL DIFFERENCES: Intervals of size 1.9",
       "Lower          1     2.9     4.8     6.7     8.6    10.5    12.4    14.3    16.2    18.1",
       "Upper        2.9     4.8     6.7     8.6    10.5    12.4    14.3    16.2    18.1    20.1",
       {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
      {3, 47, "CONDITIONAL DIFFERENCES: Intervals of size 4.4",
       "Lower          3     7.4    11.8    16.2    20.6      25    29.4    33.8    38.2    42.6",
       "Upper        7.4    11.8    16.2    20.6      25    29.4    33.8    38.2    42.6    47.1",
       {5, 4, 5, 4, 5, 4, 4, 5, 4, 5}},
  };
  for (const Case& c : cases) {
    const IntervalBounds bounds = ComputeIntervalBounds(c.min_stratum, c.max_stratum);
    const std::string table = WriteConditionalDifferencesTable(bounds, {});
    const std::string rule(88, '-');
    EXPECT_EQ(table, std::string(c.title) + "\r\n" + rule + "\r\n" + c.lower + "\r\n" + c.upper + "\r\n" + rule +
                         "\r\n" + rule + "\r\n\r\n\r\n\r\n")
        << c.min_stratum << ".." << c.max_stratum;
    std::vector<int> held(INTERVAL_COUNT, 0);
    for (std::int32_t s = c.min_stratum; s <= c.max_stratum; ++s) {
      const int interval = bounds.IntervalOf(s);
      ASSERT_GE(interval, 1) << "stratum " << s << " lies in no interval";
      ++held[static_cast<std::size_t>(interval - 1)];
    }
    EXPECT_EQ(held, c.strata_per_interval) << c.min_stratum << ".." << c.max_stratum;
  }
}

TEST(IntervalBounds, StrataOutsideTheRangeLieInNoInterval) {
  const IntervalBounds bounds = ComputeIntervalBounds(0, 10);
  EXPECT_EQ(bounds.IntervalOf(-1), 0);
  EXPECT_EQ(bounds.IntervalOf(11), 0);
}

TEST(WriteConditionalDifferencesTable, ItemRowsCutNamesToSevenCharacters) {
  ConditionalDifferenceRow row{VariableName(1000), {}};
  row.differences[0] = Result::Double(-0.25);
  row.differences[9] = Result::Double(1.0);
  const std::string table = WriteConditionalDifferencesTable(ComputeIntervalBounds(0, 10), {row});
  EXPECT_NE(table.find("\r\nVar 100    -0.25       .       .       .       .       .       .       .       .       1\r\n"),
            std::string::npos)
      << table;
}

TEST(CellText, EachKindOfCell) {
  EXPECT_EQ(CellText(std::monostate()), "");
  EXPECT_EQ(CellText(std::string("Flag")), "Flag");
  EXPECT_EQ(CellText(Result::Integer(-12)), "-12");
  EXPECT_EQ(CellText(Result::Float(0.1f)), "0.1");
  EXPECT_EQ(CellText(Result::Double(1.0 / 3.0)), "0.333333333333333");
  EXPECT_EQ(CellText(Result::Missing()), ".");
}

}  // namespace
}  // namespace quarn
