#include "graphs/logistic_plots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../dif/regression_runs.h"

namespace quarn {
namespace {

using testing::Agrees;

struct CheckedRun {
  AnalysisRequest request;
  Strata strata;
};

CheckedRun RunOf(const DataSet& data, const AnalysisChoices& choices, ItemRange range) {
  CheckedRun run{testing::CheckedRequest(choices), {}};
  run.strata = testing::StrataOf(run.request, data, range);
  return run;
}

std::vector<std::string> SeriesNames(const PlotData& plot) {
  std::vector<std::string> names;
  for (const PlotSeries& series : plot.Series) names.push_back(series.Name);
  return names;
}

// The R^2 change plot of the degenerate fixture (Var 8 external, group Var
// 9): one row per item, the printed change of both where it is a number,
// each in the series of its Jodoin-Gierl class; the items with "." have no
// point; the boundaries of both rule sets are drawn.
TEST(LogisticPlots, R2ChangePerItemWithTheClassBoundaries) {
  const DataSet data = testing::Imported("regression_degenerate.txt");
  AnalysisChoices choices = testing::RegressionChoices(1, 4, 9, "0", "1");
  choices.stratify_by_external = true;
  choices.strat_var = 8;
  const CheckedRun run = RunOf(data, choices, ItemRange::NotGathered);
  const LogisticDifResults results =
      std::get<LogisticDifResults>(ComputeLogisticDif(data, run.request, run.strata));
  const PlotData plot = LogisticR2ChangePlot(results, run.request);
  EXPECT_EQ(plot.CategoryLabels, (std::vector<std::string>{"Var 1", "Var 2", "Var 3", "Var 4"}));
  EXPECT_EQ(SeriesNames(plot), (std::vector<std::string>{"Jodoin-Gierl A", "Jodoin-Gierl B", "Jodoin-Gierl C"}));
  ASSERT_EQ(plot.Series[0].Points.size(), 1u);
  EXPECT_EQ(plot.Series[0].Points[0].Slot, 3);
  EXPECT_EQ(plot.Series[0].Points[0].Value, results.Items[3].Statistics.Of(LogisticComparison::Both).R2Change.Value());
  std::vector<double> lines;
  for (const ReferenceLine& line : plot.ReferenceLines) lines.push_back(line.Value);
  EXPECT_EQ(lines, (std::vector<double>{0.0, 0.035, 0.07, 0.13, 0.26}));
}

// The fitted curves of item 1 of msatb.txt (sum of items 1-20, group 21, 0
// against 1): M3's probability of a 1 at stratum S for each group, as R's
// predict(glm(y ~ S * G), type = "response") gives it: 0.819693604232525 at
// S = 10 for the reference group, 0.894134272123465 for the focal group,
// 0.419207883005748 at S = 2 for the focal group, 0.991799731942590 at S =
// 20 for the reference group.
TEST(LogisticPlots, FittedCurvesOfOneItem) {
  const DataSet data = testing::Imported("msatb.txt");
  const CheckedRun run = RunOf(data, testing::RegressionChoices(1, 20, 21, "0", "1"), ItemRange::NotGathered);
  const LogisticDifResults results =
      std::get<LogisticDifResults>(ComputeLogisticDif(data, run.request, run.strata));
  const PlotData plot = LogisticCurvesPlot(results, 0, run.request);
  ASSERT_EQ(plot.Series.size(), 2u);
  EXPECT_EQ(plot.Series[0].Name, "Reference (Var 21 = 0)");
  EXPECT_EQ(plot.Series[1].Name, "Focal (Var 21 = 1)");
  ASSERT_EQ(run.strata.MinStratum, 2);
  ASSERT_EQ(plot.CategoryLabels.size(), 19u);
  const std::vector<PlotPoint>& reference = plot.Series[0].Points;
  const std::vector<PlotPoint>& focal = plot.Series[1].Points;
  ASSERT_EQ(reference.size(), 19u);
  ASSERT_EQ(focal.size(), 19u);
  EXPECT_TRUE(Agrees(reference[8].Value, 0.819693604232525, 1e-9));
  EXPECT_TRUE(Agrees(focal[8].Value, 0.894134272123465, 1e-9));
  EXPECT_TRUE(Agrees(focal[0].Value, 0.419207883005748, 1e-9));
  EXPECT_TRUE(Agrees(reference[18].Value, 0.991799731942590, 1e-9));
}

// Matched on item 1 and the anchor items 2-6, item 1's scores run from 0 to
// 6, and its curves are drawn there, each stratum labelled with its
// reference/focal members (counted with awk over items 1-6 and group 21),
// not over the strata 2 to 20 of the sum of all items: R's predict(glm(y ~ S * G), type = "response") with S
// the sum of items 1-6 gives 0.241312084543566 at S = 0 for the focal group
// and 0.998689019205682 at S = 6 for the reference group.
TEST(LogisticPlots, FittedCurvesLieOnTheItemsOwnMatchingScore) {
  const DataSet data = testing::Imported("msatb.txt");
  AnalysisChoices choices = testing::RegressionChoices(1, 20, 21, "0", "1");
  choices.dif_options.AnchorItems = {2, 3, 4, 5, 6};
  const CheckedRun run = RunOf(data, choices, ItemRange::NotGathered);
  const LogisticDifResults results = std::get<LogisticDifResults>(ComputeLogisticDif(data, run.request, run.strata));
  const PlotData plot = LogisticCurvesPlot(results, 0, run.request);
  EXPECT_EQ(plot.CategoryLabels, (std::vector<std::string>{"0 (25/28)", "1 (78/155)", "2 (121/238)", "3 (113/214)",
                                                           "4 (79/168)", "5 (54/83)", "6 (14/37)"}));
  ASSERT_EQ(plot.Series.size(), 2u);
  ASSERT_EQ(plot.Series[1].Points.size(), 7u);
  EXPECT_TRUE(Agrees(plot.Series[1].Points[0].Value, 0.241312084543566, 1e-9));
  EXPECT_TRUE(Agrees(plot.Series[0].Points[6].Value, 0.998689019205682, 1e-9));
}

// The fitted mean score of item 2 of bfi.txt (sum of items 1-5, group 26, 1
// against 2) under M3 at S = 20: sum of k P(k) of R's predict(polr(y ~ S *
// G), type = "probs"), 4.49843101800605 for the reference group and
// 4.76851253099575 for the focal group (polr's BFGS fit, to about 1e-7).
// Its R^2 plot has one series of the 1-3 changes.
TEST(OrdinalPlots, FittedMeanScoresAndR2Changes) {
  const DataSet data = testing::Imported("bfi.txt");
  const CheckedRun run = RunOf(data, testing::RegressionChoices(1, 5, 26, "1", "2"), ItemRange::Gathered);
  const OrdinalDifResults results = std::get<OrdinalDifResults>(ComputeOrdinalDif(data, run.request, run.strata));
  const PlotData curves = OrdinalCurvesPlot(results, 1, run.request);
  const std::int32_t slot = 20 - results.Items[1].Statistics.Members.Lowest;
  EXPECT_TRUE(curves.CategoryLabels.at(static_cast<std::size_t>(slot)).starts_with("20 ("));
  ASSERT_EQ(curves.Series.size(), 2u);
  EXPECT_EQ(curves.Series[0].Points.at(slot).Slot, slot);
  EXPECT_TRUE(Agrees(curves.Series[0].Points.at(slot).Value, 4.49843101800605, 1e-6));
  EXPECT_TRUE(Agrees(curves.Series[1].Points.at(slot).Value, 4.76851253099575, 1e-6));
  const PlotData r2 = OrdinalR2ChangePlot(results, run.request);
  ASSERT_EQ(r2.Series.size(), 1u);
  ASSERT_EQ(r2.Series[0].Points.size(), 5u);
  EXPECT_EQ(r2.Series[0].Points[4].Value, results.Items[4].Statistics.Nagelkerke[2].Value());
}

}  // namespace
}  // namespace quarn
