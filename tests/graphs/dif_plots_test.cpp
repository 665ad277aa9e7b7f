#include "graphs/dif_plots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphs/plot_data.h"

namespace quarn {
namespace {

AnalysisRequest GroupsRequest() {
  AnalysisRequest request;
  request.SelectedItems = {2, 5, 7, 9};
  request.GroupVar = 3;
  request.ReferenceText = "1";
  request.FocalText = "2";
  return request;
}

DichotomousItemResult DichotomousItem(std::int32_t item, Result lor, Result se, std::string ets) {
  DichotomousItemResult result;
  result.Variable = item;
  result.Statistics.MhLor = lor;
  result.Statistics.LorSe = se;
  result.Statistics.Ets = std::move(ets);
  return result;
}

// Four items: a class B item, a class A item, an item whose ratio is "."
// (no point), and a class A item whose SE is "." (a point without a bar).
DichotomousDifResults FourDichotomousItems() {
  DichotomousDifResults results;
  results.Bounds = ComputeIntervalBounds(0, 10);
  results.Items = {DichotomousItem(2, Result::Double(0.5), Result::Double(0.1), "B"),
                   DichotomousItem(5, Result::Double(-0.25), Result::Double(0.2), "A"),
                   DichotomousItem(7, Result::Missing(), Result::Missing(), "."),
                   DichotomousItem(9, Result::Double(0.125), Result::Missing(), "A")};
  return results;
}

TEST(DichotomousLogOddsRatioPlot, OneRowPerItemWithItsRatioAndBarBySeriesOfEtsClass) {
  const PlotData plot = DichotomousLogOddsRatioPlot(FourDichotomousItems(), GroupsRequest());
  EXPECT_EQ(plot.Categories, CategoryAxis::Vertical);
  EXPECT_EQ(plot.CategoryLabels, (std::vector<std::string>{"Var 2", "Var 5", "Var 7", "Var 9"}));
  EXPECT_EQ(plot.Title, "Item Log Odds Ratios: MH (reference Var 3 = 1, focal Var 3 = 2)");
  // Every class has its series and its mark, whether or not an item has the
  // class (no item is C here); "." has a series only when an item has it.
  ASSERT_EQ(plot.Series.size(), 3u);
  EXPECT_EQ(plot.Series[0].Name, "ETS A");
  EXPECT_EQ(plot.Series[1].Name, "ETS B");
  EXPECT_EQ(plot.Series[2].Name, "ETS C");
  EXPECT_TRUE(plot.Series[2].Points.empty());
  EXPECT_EQ(plot.Series[0].Mark, kEtsAMark);
  EXPECT_EQ(plot.Series[1].Mark, kEtsBMark);
  EXPECT_EQ(plot.Series[2].Mark, kEtsCMark);
  EXPECT_NE(kEtsBMark.Rgb, kEtsCMark.Rgb);
  EXPECT_NE(kEtsBMark.Shape, kEtsCMark.Shape);
  // Var 5: -0.25 -/+ 1.96 * 0.2 = -0.642 to 0.142; Var 9 has no bar.
  const std::vector<PlotPoint>& a = plot.Series[0].Points;
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].Slot, 1);
  EXPECT_DOUBLE_EQ(a[0].Value, -0.25);
  EXPECT_DOUBLE_EQ(*a[0].BarLow, -0.642);
  EXPECT_DOUBLE_EQ(*a[0].BarHigh, 0.142);
  EXPECT_EQ(a[1].Slot, 3);
  EXPECT_DOUBLE_EQ(a[1].Value, 0.125);
  EXPECT_FALSE(a[1].BarLow.has_value());
  EXPECT_FALSE(a[1].BarHigh.has_value());
  // Var 2: 0.5 -/+ 1.96 * 0.1 = 0.304 to 0.696.
  const std::vector<PlotPoint>& b = plot.Series[1].Points;
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].Slot, 0);
  EXPECT_DOUBLE_EQ(*b[0].BarLow, 0.304);
  EXPECT_DOUBLE_EQ(*b[0].BarHigh, 0.696);
  std::vector<double> lines;
  std::vector<LineDash> dashes;
  for (const ReferenceLine& line : plot.ReferenceLines) {
    lines.push_back(line.Value);
    dashes.push_back(line.Dash);
  }
  EXPECT_EQ(lines, (std::vector<double>{0.0, -0.638, -0.426, 0.426, 0.638}));
  EXPECT_EQ(dashes, (std::vector<LineDash>{LineDash::Solid, LineDash::Dotted, LineDash::Dashed, LineDash::Dashed,
                                           LineDash::Dotted}));
}

TEST(PolytomousLogOddsRatioPlot, OneSeriesOfTheLiuAgrestiRatios) {
  PolytomousDifResults results;
  results.Items.resize(3);
  results.Items[0].Variable = 4;
  results.Items[0].Statistics.LaLor = Result::Double(-1.5);
  results.Items[0].Statistics.LorSe = Result::Double(0.25);
  results.Items[1].Variable = 6;  // "." ratio: no point
  results.Items[2].Variable = 8;
  results.Items[2].Statistics.LaLor = Result::Double(0.0);
  results.Items[2].Statistics.LorSe = Result::Double(0.5);
  const PlotData plot = PolytomousLogOddsRatioPlot(results, GroupsRequest());
  EXPECT_EQ(plot.CategoryLabels, (std::vector<std::string>{"Var 4", "Var 6", "Var 8"}));
  ASSERT_EQ(plot.Series.size(), 1u);
  const std::vector<PlotPoint>& points = plot.Series[0].Points;
  ASSERT_EQ(points.size(), 2u);
  // -1.5 -/+ 1.96 * 0.25 = -1.99 to -1.01; 0 -/+ 0.98.
  EXPECT_EQ(points[0].Slot, 0);
  EXPECT_DOUBLE_EQ(*points[0].BarLow, -1.99);
  EXPECT_DOUBLE_EQ(*points[0].BarHigh, -1.01);
  EXPECT_EQ(points[1].Slot, 2);
  EXPECT_DOUBLE_EQ(*points[1].BarLow, -0.98);
  EXPECT_DOUBLE_EQ(*points[1].BarHigh, 0.98);
  ASSERT_EQ(plot.ReferenceLines.size(), 1u);
  EXPECT_EQ(plot.ReferenceLines[0].Value, 0.0);
}

// Strata 0 to 20: width 2, bounds -0.001, 2, 4, ..., 18, 20.1, printed to one
// decimal as in the report's Lower and Upper rows.
TEST(ConditionalDifferencesPlot, TenIntervalsOneBrokenLinePerItem) {
  DichotomousDifResults results = FourDichotomousItems();
  results.Bounds = ComputeIntervalBounds(0, 20);
  results.Items.resize(2);
  results.Items[0].Differences.fill(Result::Missing());
  results.Items[0].Differences[0] = Result::Double(0.25);
  results.Items[0].Differences[1] = Result::Double(-0.5);
  results.Items[0].Differences[3] = Result::Double(0.75);
  results.Items[1].Differences.fill(Result::Missing());
  const PlotData plot = DichotomousConditionalDifferencesPlot(results, GroupsRequest());
  ASSERT_EQ(plot.CategoryLabels.size(), 10u);
  EXPECT_EQ(plot.CategoryLabels[0], "0 to 2");
  EXPECT_EQ(plot.CategoryLabels[4], "8 to 10");
  EXPECT_EQ(plot.CategoryLabels[9], "18 to 20.1");
  ASSERT_EQ(plot.Series.size(), 2u);
  EXPECT_EQ(plot.Series[0].Name, "Var 2");
  EXPECT_EQ(plot.Series[1].Name, "Var 5");
  EXPECT_TRUE(plot.Series[1].Points.empty());
  const std::vector<std::vector<PlotPoint>> runs = JoinedRuns(plot.Series[0]);
  ASSERT_EQ(runs.size(), 2u);
  ASSERT_EQ(runs[0].size(), 2u);
  EXPECT_EQ(runs[0][1].Slot, 1);
  EXPECT_DOUBLE_EQ(runs[0][1].Value, -0.5);
  ASSERT_EQ(runs[1].size(), 1u);
  EXPECT_EQ(runs[1][0].Slot, 3);
  EXPECT_DOUBLE_EQ(runs[1][0].Value, 0.75);
}

TEST(ConditionalDifferencesPlot, PolytomousItemsPlotTheirMeanScoreDifferences) {
  PolytomousDifResults results;
  results.Bounds = ComputeIntervalBounds(0, 10);
  results.Items.resize(1);
  results.Items[0].Variable = 3;
  results.Items[0].ConditionalDifferences.fill(Result::Double(0.125));
  results.Items[0].ConditionalDifferences[9] = Result::Missing();
  const PlotData plot = PolytomousConditionalDifferencesPlot(results, GroupsRequest());
  EXPECT_EQ(plot.ValueAxisTitle, "Difference in mean item score");
  ASSERT_EQ(plot.Series.size(), 1u);
  ASSERT_EQ(plot.Series[0].Points.size(), 9u);
  EXPECT_EQ(plot.Series[0].Points.back().Slot, 8);
}

}  // namespace
}  // namespace quarn
