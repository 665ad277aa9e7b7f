/*
 * Checks the two plots built from SIBTEST results: the beta of each item with its error bar, and
 * the corrected differences of one item with its fitted line. Both tests start from ThreeItems and
 * GroupsRequest, so titles, labels and slots can be compared with values worked out by hand. The
 * second test edits one item in place and plots the same results again, so its later expectations
 * depend on the earlier edits.
 */
#include "graphs/sibtest_plots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/strata.h"

namespace quarn {
namespace {

AnalysisRequest GroupsRequest() {
  AnalysisRequest request;
  request.SelectedItems = {2, 5, 7};
  request.GroupVar = 3;
  request.ReferenceText = "1";
  request.FocalText = "2";
  return request;
}

SibtestItemResult ItemOf(std::int32_t variable, Result beta, Result se) {
  SibtestItemResult item;
  item.Variable = variable;
  item.Statistics.BetaUni = beta;
  item.Statistics.BetaUniSe = se;
  return item;
}

// Var 2 flagged, Var 5 not flagged, Var 7 without statistics.
SibtestResults ThreeItems() {
  // Flagged runs parallel to Items, so an item added here needs a flag at the same index.
  SibtestResults results;
  results.Items = {ItemOf(2, Result::Double(-0.1), Result::Double(0.02)),
                   ItemOf(5, Result::Double(0.03), Result::Double(0.025)), ItemOf(7, Result::Missing(),
                                                                                  Result::Missing())};
  results.Purification.Flagged = {true, false, false};
  return results;
}

TEST(SibtestBetaPlot, OneRowPerItemWithItsBetaAndBarByFlag) {
  const PlotData plot = SibtestBetaPlot(ThreeItems(), GroupsRequest());
  EXPECT_EQ(plot.Title, "Item SIBTEST Beta (reference Var 3 = 1, focal Var 3 = 2)");
  EXPECT_EQ(plot.Categories, CategoryAxis::Vertical);
  EXPECT_EQ(plot.CategoryLabels, (std::vector<std::string>{"Var 2", "Var 5", "Var 7"}));
  ASSERT_EQ(plot.Series.size(), 2u);
  EXPECT_EQ(plot.Series[0].Name, "Flagged");
  EXPECT_EQ(plot.Series[0].Mark, kCdrFlagMark);
  ASSERT_EQ(plot.Series[0].Points.size(), 1u);
  // -0.1 -/+ 1.96 * 0.02 = -0.1392 to -0.0608.
  const PlotPoint& flagged = plot.Series[0].Points[0];
  EXPECT_EQ(flagged.Slot, 0);
  EXPECT_DOUBLE_EQ(flagged.Value, -0.1);
  EXPECT_DOUBLE_EQ(*flagged.BarLow, -0.1392);
  EXPECT_DOUBLE_EQ(*flagged.BarHigh, -0.0608);
  EXPECT_EQ(plot.Series[1].Name, "Not flagged");
  ASSERT_EQ(plot.Series[1].Points.size(), 1u);
  // Slots count the items across both series: Var 5 keeps slot 1 although it is the first point of
  // its own series. Var 7 has no beta and gives no point in either series, yet keeps its category
  // label.
  EXPECT_EQ(plot.Series[1].Points[0].Slot, 1);
  ASSERT_EQ(plot.ReferenceLines.size(), 1u);
  EXPECT_EQ(plot.ReferenceLines[0].Value, 0.0);
}

// The focal value stays at 0.5 and the reference takes the whole difference, so Corrected and
// Difference agree: 0.06 gives 0.56 against 0.5.
SibtestScore UsedScore(std::int32_t k, double difference) {
  SibtestScore score;
  score.Score = k;
  score.Used = true;
  score.Corrected[REFERENCE_GROUP] = 0.5 + difference;
  score.Corrected[FOCAL_GROUP] = 0.5;
  score.Difference = difference;
  return score;
}

TEST(SibtestDifferencesPlot, EveryScoreOfTheRangeWithTheUsedDifferencesAndTheCrossingLine) {
  // Observed scores 2, 3, 5, 6 (none at 4), used 3 and 5; the line
  // d = 0.17 - 0.04 k fitted over 2..6 crosses 0 at 4.25.
  SibtestResults results = ThreeItems();
  SibtestItemResult& item = results.Items[1];
  SibtestScore lowest;
  lowest.Score = 2;
  SibtestScore highest;
  highest.Score = 6;
  item.Scores = {lowest, UsedScore(3, 0.06), UsedScore(5, -0.03), highest};
  item.Line = {true, 0.17, -0.04, 4.25, 2, 6};
  item.Statistics.BetaCross = Result::Double(0.05);
  item.Statistics.CrossingScore = Result::Double(4.25);
  const PlotData plot = SibtestDifferencesPlot(results, 1, GroupsRequest());
  EXPECT_EQ(plot.Title, "Corrected Conditional Differences: Var 5 (reference Var 3 = 1, focal Var 3 = 2)");
  EXPECT_EQ(plot.CategoryLabels, (std::vector<std::string>{"2", "3", "4", "5", "6"}));
  ASSERT_EQ(plot.Series.size(), 2u);
  const std::vector<PlotPoint>& differences = plot.Series[0].Points;
  ASSERT_EQ(differences.size(), 2u);
  // The slot is the score minus the lowest observed score, 2: score 3 lands in slot 1 and score 5
  // in slot 3.
  EXPECT_EQ(differences[0].Slot, 1);
  EXPECT_EQ(differences[0].Value, 0.06);
  EXPECT_EQ(differences[1].Slot, 3);
  EXPECT_EQ(differences[1].Value, -0.03);
  // Two runs: slot 2 (score 4) breaks the joined line.
  EXPECT_EQ(JoinedRuns(plot.Series[0]).size(), 2u);
  EXPECT_EQ(plot.Series[1].Name, "Weighted line, crossing at 4.25");
  ASSERT_EQ(plot.Series[1].Points.size(), 5u);
  // The ends of the line are 0.17 - 0.04 * 2 = 0.09 and 0.17 - 0.04 * 6 = -0.07, compared with a
  // tolerance because the products are rounded.
  EXPECT_NEAR(plot.Series[1].Points[0].Value, 0.09, 1e-15);
  EXPECT_NEAR(plot.Series[1].Points[4].Value, -0.07, 1e-15);

  // The crossing is held in two places, and both are cleared so that the item stays consistent.
  // The reference item still points into results, so the next plot sees the change.
  item.Statistics.CrossingScore = Result::Missing();
  item.Line.Crossing.reset();
  EXPECT_EQ(SibtestDifferencesPlot(results, 1, GroupsRequest()).Series[1].Name, "Weighted line, no crossing");
  // An item without statistics: no line.
  EXPECT_EQ(SibtestDifferencesPlot(results, 2, GroupsRequest()).Series.size(), 0u);
}

}  // namespace
}  // namespace quarn
