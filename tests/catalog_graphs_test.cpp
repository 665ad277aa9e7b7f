#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "analysis/output_sink.h"
#include "catalog.h"
#include "data/data_import.h"
#include "core_test_support.h"

namespace quarn {
namespace {

using testing::Imported;

AnalysisChoices GroupChoices(std::int32_t last_item, std::int32_t group, std::string reference, std::string focal) {
  AnalysisChoices choices;
  choices.checked_items.resize(static_cast<std::size_t>(last_item));
  std::iota(choices.checked_items.begin(), choices.checked_items.end(), 1);
  choices.group_var = group;
  choices.reference_text = std::move(reference);
  choices.focal_text = std::move(focal);
  return choices;
}

// The graph of a command of the Graphs menu, drawn from the one run of its
// analysis that the catalog computes for the choices.
PlotData Graph(std::string_view command, const DataSet& data, const AnalysisChoices& choices) {
  for (const CatalogEntry& entry : Catalog()) {
    for (const GraphEntry& graph : entry.graphs) {
      if (graph.command_name != command) continue;
      const AnalysisOutcome outcome = ComputeAnalysis(entry, data, choices, "exam.txt");
      if (outcome.Stopped) ADD_FAILURE() << outcome.Stopped->text;
      if (!outcome.Run) return PlotData();
      return PlotOf(graph, *outcome.Run);
    }
  }
  ADD_FAILURE() << "no graph " << command;
  return PlotData();
}

const PlotPoint* PointInSlot(const PlotSeries& series, std::int32_t slot) {
  for (const PlotPoint& point : series.Points) {
    if (point.Slot == slot) return &point;
  }
  return nullptr;
}

// The expected numbers are those of the golden report of the same run
// (verbal-dif-dichotomous.txt: Var 6, MH LOR 1.0579, LOR SE 0.3372, ETS B;
// its conditional differences 0.06 in 0 to 2.4 and 0 in 21.6 to 24.1), whose
// MH columns were recomputed from the raw file by a separate script.
// The bar: 1.0579 -/+ 1.96 * 0.3372 = 1.0579 -/+ 0.660912.
TEST(CatalogGraphs, DichotomousGraphsHoldTheNumbersOfTheReport) {
  const DataSet verbal = Imported("verbal.txt");
  const AnalysisChoices choices = GroupChoices(24, 26, "0", "1");
  const PlotData ratios = Graph("mnuGraphDichotomousLogOddsRatios", verbal, choices);
  EXPECT_EQ(ratios.Subtitle, "exam.txt: Dichotomous Models, Var 1-24");
  // A saved graph is proposed under the analysis's --analysis name and the graph's --plot-kind.
  EXPECT_EQ(ratios.FileStem, "dif-dichotomous-log-odds-ratios");
  ASSERT_EQ(ratios.CategoryLabels.size(), 24u);
  EXPECT_EQ(ratios.CategoryLabels[5], "Var 6");
  const PlotSeries* class_b = nullptr;
  for (const PlotSeries& series : ratios.Series) {
    if (series.Name == "ETS B") class_b = &series;
  }
  ASSERT_NE(class_b, nullptr);
  const PlotPoint* var6 = PointInSlot(*class_b, 5);
  ASSERT_NE(var6, nullptr);
  EXPECT_NEAR(var6->Value, 1.0579, 1e-12);
  EXPECT_NEAR(*var6->BarLow, 0.396988, 1e-12);
  EXPECT_NEAR(*var6->BarHigh, 1.718812, 1e-12);

  const PlotData differences = Graph("mnuGraphDichotomousDifferences", verbal, choices);
  EXPECT_EQ(differences.CategoryLabels.front(), "0 to 2.4");
  EXPECT_EQ(differences.CategoryLabels.back(), "21.6 to 24.1");
  ASSERT_EQ(differences.Series.size(), 24u);
  const PlotSeries& var6_line = differences.Series[5];
  EXPECT_EQ(var6_line.Name, "Var 6");
  ASSERT_EQ(var6_line.Points.size(), 10u);
  EXPECT_NEAR(var6_line.Points.front().Value, 0.06, 1e-12);
  EXPECT_NEAR(var6_line.Points.back().Value, 0.0, 1e-12);
}

// bfi-dif-polytomous-agreeableness.txt: Var 1, L-A LOR 0.695, LOR SE 0.078,
// conditional difference -0.5 in the first interval, 5 to 7.5. The bar:
// 0.695 -/+ 1.96 * 0.078 = 0.695 -/+ 0.15288.
TEST(CatalogGraphs, PolytomousGraphsHoldTheNumbersOfTheReport) {
  const DataSet bfi = Imported("bfi.txt");
  const AnalysisChoices choices = GroupChoices(5, 26, "1", "2");
  const PlotData ratios = Graph("mnuGraphPolytomousLogOddsRatios", bfi, choices);
  ASSERT_EQ(ratios.Series.size(), 1u);
  const PlotPoint* var1 = PointInSlot(ratios.Series[0], 0);
  ASSERT_NE(var1, nullptr);
  EXPECT_NEAR(var1->Value, 0.695, 1e-12);
  EXPECT_NEAR(*var1->BarLow, 0.54212, 1e-12);
  EXPECT_NEAR(*var1->BarHigh, 0.84788, 1e-12);

  const PlotData differences = Graph("mnuGraphPolytomousDifferences", bfi, choices);
  EXPECT_EQ(differences.CategoryLabels.front(), "5 to 7.5");
  const PlotPoint* first = PointInSlot(differences.Series[0], 0);
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->Value, -0.5, 1e-12);
}

// anxiety-dsf-cumulative.txt and anxiety-dsf-adjacent-size2.txt (items 4 to
// 10 by the group in Var 2), whose values were recomputed from the raw file
// by a separate script: Var 4 has steps 2 to 5; cumulative step 2 is -0.099,
// SE 0.24002, band -0.099 -/+ 1.96 * 0.24002 = -0.099 -/+ 0.4704392; adjacent
// step 4 (stratum size 2) is -2.32, SE 1.12108, band -2.32 -/+ 2.1973168.
TEST(CatalogGraphs, DsfStepsHoldTheStepsOfTheReport) {
  const DataSet anxiety = Imported("anxiety.txt");
  AnalysisChoices choices = GroupChoices(10, 2, "0", "1");
  choices.checked_items.erase(choices.checked_items.begin(), choices.checked_items.begin() + 3);
  const PlotData cumulative = Graph("mnuGraphDSFCumulative", anxiety, choices);
  ASSERT_GE(cumulative.CategoryLabels.size(), 4u);
  EXPECT_EQ(cumulative.CategoryLabels[0], "Var 4 step 2");
  EXPECT_EQ(cumulative.CategoryLabels[3], "Var 4 step 5");
  ASSERT_EQ(cumulative.Series.size(), 7u);
  EXPECT_EQ(cumulative.Series[0].Name, "Var 4");
  ASSERT_EQ(cumulative.Series[0].Points.size(), 4u);
  const PlotPoint& step2 = cumulative.Series[0].Points[0];
  EXPECT_NEAR(step2.Value, -0.099, 1e-12);
  EXPECT_NEAR(*step2.BarLow, -0.5694392, 1e-12);
  EXPECT_NEAR(*step2.BarHigh, 0.3714392, 1e-12);
  // The next item's rows follow Var 4's four.
  EXPECT_EQ(cumulative.Series[1].Points.front().Slot, 4);

  choices.stratum_size_text = "2";
  const PlotData adjacent = Graph("mnuGraphDSFAdjacentCategories", anxiety, choices);
  const PlotPoint* step4 = PointInSlot(adjacent.Series[0], 2);
  ASSERT_NE(step4, nullptr);
  EXPECT_NEAR(step4->Value, -2.32, 1e-12);
  EXPECT_NEAR(*step4->BarLow, -4.5173168, 1e-12);
  EXPECT_NEAR(*step4->BarHigh, -0.1226832, 1e-12);
}

// The curves are those of the first checked item. verbal.txt has no missing
// response, so every member of a group counts in some stratum: the sizes add
// up to the golden report's 243 reference and 73 focal members.
TEST(CatalogGraphs, GroupCurvesShowTheFirstCheckedItem) {
  const DataSet verbal = Imported("verbal.txt");
  AnalysisChoices choices = GroupChoices(0, 26, "0", "1");
  choices.checked_items = {3, 5, 6};
  const PlotData curves = Graph("mnuGraphDichotomousGroupCurves", verbal, choices);
  EXPECT_EQ(curves.Subtitle, "exam.txt: Dichotomous Models, Var 3, 5-6");
  EXPECT_EQ(curves.FileStem, "dif-dichotomous-group-curves");
  EXPECT_NE(curves.Title.find("of Var 3 ("), std::string::npos) << curves.Title;
  std::int64_t reference = 0;
  std::int64_t focal = 0;
  for (const std::string& label : curves.CategoryLabels) {
    const std::size_t open = label.find('(');
    const std::size_t slash = label.find('/');
    reference += std::stoll(label.substr(open + 1, slash - open - 1));
    focal += std::stoll(label.substr(slash + 1));
  }
  EXPECT_EQ(reference, 243);
  EXPECT_EQ(focal, 73);
}

// The polytomous curves are those of the first checked item as well. In
// anxiety.txt (no missing response) the 369 reference members (Var 2 = 0)
// score 525 on Var 4 in all, the 397 focal members 618 (summed with awk from
// the raw file; the other checked items give 508 and 583 for Var 6 and 581
// and 620 for Var 9), so a curve's mean item scores weighted by the stratum
// sizes give back those totals.
TEST(CatalogGraphs, PolytomousGroupCurvesShowTheFirstCheckedItem) {
  const DataSet anxiety = Imported("anxiety.txt");
  AnalysisChoices choices = GroupChoices(0, 2, "0", "1");
  choices.checked_items = {4, 6, 9};
  const PlotData curves = Graph("mnuGraphPolytomousGroupCurves", anxiety, choices);
  EXPECT_NE(curves.Title.find("of Var 4 ("), std::string::npos) << curves.Title;
  ASSERT_EQ(curves.Series.size(), 2u);
  const struct {
    const PlotSeries& series;
    bool reference;
    std::int64_t members;
    double score_total;
  } groups[] = {{curves.Series[0], true, 369, 525.0}, {curves.Series[1], false, 397, 618.0}};
  for (const auto& group : groups) {
    std::int64_t members = 0;
    double score_total = 0.0;
    for (const PlotPoint& point : group.series.Points) {
      const std::string& label = curves.CategoryLabels.at(static_cast<std::size_t>(point.Slot));
      const std::size_t open = label.find('(');
      const std::size_t slash = label.find('/');
      const std::int64_t size = group.reference ? std::stoll(label.substr(open + 1, slash - open - 1))
                                                : std::stoll(label.substr(slash + 1));
      members += size;
      score_total += point.Value * static_cast<double>(size);
    }
    EXPECT_EQ(members, group.members) << group.series.Name;
    EXPECT_NEAR(score_total, group.score_total, 1e-9) << group.series.Name;
  }
}

// The DTF graph holds the items' log odds ratios as the estimators took them
// (verbal-dtf-dichotomous.txt's run; Var 6's MH LOR 1.0579 of the DIF report).
TEST(CatalogGraphs, DtfGraphHoldsTheItemsOfTheEstimators) {
  const DataSet verbal = Imported("verbal.txt");
  const PlotData dtf = Graph("mnuGraphDichotomousDTF", verbal, GroupChoices(24, 26, "0", "1"));
  ASSERT_EQ(dtf.Series.size(), 1u);
  const PlotPoint* var6 = PointInSlot(dtf.Series[0], 5);
  ASSERT_NE(var6, nullptr);
  EXPECT_NEAR(var6->Value, 1.0579, 1e-6);
  EXPECT_EQ(dtf.ReferenceLines.size(), 4u);
}

// The SIBTEST graphs of the worked example (msatb.txt, items 1-20, group 21,
// 0 against 1): Var 1's beta_uni -0.085765 with SE 0.024054, whose bar is
// -0.085765 -/+ 1.96 * 0.024054 = -0.085765 -/+ 0.04714584; its 12 used
// scores and the crossing score 18.4026 of its report. The subtitle names the
// rest score on which SIBTEST always matches.
TEST(CatalogGraphs, SibtestGraphsHoldTheNumbersOfTheReport) {
  const DataSet msatb = Imported("msatb.txt");
  const AnalysisChoices choices = GroupChoices(20, 21, "0", "1");
  const PlotData beta = Graph("mnuGraphSibtestBeta", msatb, choices);
  EXPECT_EQ(beta.Subtitle, "exam.txt: SIBTEST, Var 1-20, rest score");
  EXPECT_EQ(beta.FileStem, "dif-sibtest-sibtest-beta");
  ASSERT_EQ(beta.Series.size(), 2u);
  ASSERT_EQ(beta.Series[0].Name, "Flagged");
  const PlotPoint* var1 = PointInSlot(beta.Series[0], 0);
  ASSERT_NE(var1, nullptr);
  EXPECT_NEAR(var1->Value, -0.085765, 1e-12);
  EXPECT_NEAR(*var1->BarLow, -0.13291084, 1e-12);
  EXPECT_NEAR(*var1->BarHigh, -0.03861916, 1e-12);
  EXPECT_EQ(beta.Series[0].Points.size() + beta.Series[1].Points.size(), 20u);

  for (const CatalogEntry& entry : Catalog()) {
    const GraphEntry* differences = FindGraph(entry, "sibtest-differences");
    if (differences == nullptr) continue;
    const AnalysisOutcome outcome = ComputeAnalysis(entry, msatb, choices, "exam.txt");
    ASSERT_NE(outcome.Run, nullptr);
    const auto plots = ItemPlotsOf(*differences, *outcome.Run);
    ASSERT_EQ(plots.size(), 20u);
    EXPECT_EQ(plots[0].first, "Var 1");
    EXPECT_EQ(plots[19].first, "Var 20");
    const PlotData& first = plots[0].second;
    EXPECT_EQ(first.Subtitle, "exam.txt: SIBTEST, Var 1-20, rest score");
    ASSERT_EQ(first.Series.size(), 2u);
    EXPECT_EQ(first.Series[0].Points.size(), 12u);
    EXPECT_EQ(first.Series[1].Name, "Weighted line, crossing at 18.4026");
    EXPECT_EQ(plots[1].second.Series[1].Name, "Weighted line, crossing at -43.9879");
  }
}

}  // namespace
}  // namespace quarn
