#include "graphs/gmh_plots.h"

#include <gtest/gtest.h>

namespace quarn {
namespace {

// Two items, focal values 1 and 2: one series per focal group with the
// printed (4-decimal) log odds ratio per item row; a "." leaves its row empty.
TEST(GmhPlots, OneSeriesPerFocalGroup) {
  GmhResults results;
  results.Items.resize(2);
  results.Items[0].Variable = 3;
  results.Items[0].LogOddsRatios = {0.123456, -0.5};
  results.Items[1].Variable = 7;
  results.Items[1].LogOddsRatios = {std::nullopt, 0.25};
  AnalysisRequest request;
  request.GroupVar = 9;
  request.ReferenceText = "0";
  request.FocalTexts = {"1", "2"};

  const PlotData plot = GmhLogOddsRatioPlot(results, request);
  EXPECT_EQ(plot.Title, "Item Log Odds Ratios: MH by focal group (reference Var 9 = 0)");
  EXPECT_EQ(plot.Categories, CategoryAxis::Vertical);
  EXPECT_EQ(plot.CategoryLabels, (std::vector<std::string>{"Var 3", "Var 7"}));
  ASSERT_EQ(plot.Series.size(), 2u);
  EXPECT_EQ(plot.Series[0].Name, "Focal 1 = 1");
  ASSERT_EQ(plot.Series[0].Points.size(), 1u);
  EXPECT_EQ(plot.Series[0].Points[0].Slot, 0);
  EXPECT_DOUBLE_EQ(plot.Series[0].Points[0].Value, 0.1235);
  EXPECT_EQ(plot.Series[1].Name, "Focal 2 = 2");
  ASSERT_EQ(plot.Series[1].Points.size(), 2u);
  EXPECT_EQ(plot.Series[1].Points[1].Slot, 1);
  EXPECT_DOUBLE_EQ(plot.Series[1].Points[1].Value, 0.25);
  ASSERT_EQ(plot.ReferenceLines.size(), 1u);
  EXPECT_EQ(plot.ReferenceLines[0].Value, 0.0);
}

// Each point has its bar of 1.96 printed SEs either side; an item whose GMH
// p is below alpha (0.01 here) is starred, and the line under the title
// says what the star means. By hand: 0.1235 -/+ 1.96 x 0.2 = -0.2685, 0.5155.
TEST(GmhPlots, BarsOfTheSeAndStarsBelowAlpha) {
  GmhResults results;
  results.Items.resize(3);
  results.Items[0] = {3, {}, {}, 0.004, {0.123456}, {0.2}};
  results.Items[1] = {7, {}, {}, 0.02, {-0.5}, {std::nullopt}};
  results.Items[2] = {8, {}, {}, std::nullopt, {0.25}, {0.1}};
  AnalysisRequest request;
  request.GroupVar = 9;
  request.ReferenceText = "0";
  request.FocalTexts = {"1"};
  request.Dif.Alpha = 0.01;

  const PlotData plot = GmhLogOddsRatioPlot(results, request);
  EXPECT_EQ(plot.CategoryLabels, (std::vector<std::string>{"Var 3 *", "Var 7", "Var 8"}));
  EXPECT_EQ(plot.Note, "* GMH p below alpha 0.01; bars of 1.96 SE");
  ASSERT_EQ(plot.Series.size(), 1u);
  const std::vector<PlotPoint>& points = plot.Series[0].Points;
  ASSERT_EQ(points.size(), 3u);
  EXPECT_DOUBLE_EQ(*points[0].BarLow, -0.2685);
  EXPECT_DOUBLE_EQ(*points[0].BarHigh, 0.5155);
  EXPECT_FALSE(points[1].BarLow);
  EXPECT_DOUBLE_EQ(*points[2].BarHigh, 0.25 + 0.196);
}

}  // namespace
}  // namespace quarn
