#include "graphs/delta_plot_graph.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../dif/delta_plot_items.h"

namespace quarn {
namespace {

using testing::Answered;

AnalysisRequest Groups() {
  AnalysisRequest request;
  request.GroupVar = 26;
  request.ReferenceText = "0";
  request.FocalText = "1";
  request.FocalValue = 1.0f;
  return request;
}

// Six items, the sixth far from the axis of the others: at the fixed
// threshold 1 it alone is flagged (its distance -1.847, the others' within
// 0.8, by hand) and named beside its point. The lines are the axis and its
// parallels at a distance of 1 either side.
TEST(DeltaPlotGraph, PointsTheAxisAndItsThresholdLines) {
  DeltaPlotOptions options;
  options.FixedThreshold = 1.0;
  const DeltaPlotResults results = FitDeltaPlot({Answered(1, 20, 21), Answered(2, 35, 36), Answered(3, 50, 49),
                                                 Answered(4, 65, 66), Answered(5, 80, 79), Answered(6, 50, 20)},
                                                options, 0.05);
  ASSERT_TRUE(results.Axis);
  ASSERT_EQ(results.FlaggedCount(), 1);
  ASSERT_TRUE(results.Items[5].Flagged);

  const PlotData plot = DeltaPlotGraph(results, Groups());
  EXPECT_EQ(plot.Title, "Delta Plot: Angoff's item deltas (reference Var 26 = 0, focal Var 26 = 1)");
  ASSERT_TRUE(plot.Scatter);
  const ScatterChart& chart = *plot.Scatter;
  EXPECT_EQ(chart.XAxisTitle, "Delta, reference group (Var 26 = 0)");
  EXPECT_EQ(chart.YAxisTitle, "Delta, focal group (Var 26 = 1)");
  ASSERT_EQ(chart.Series.size(), 2u);
  EXPECT_EQ(chart.Series[0].Name, "Not flagged");
  EXPECT_EQ(chart.Series[0].Points.size(), 5u);
  EXPECT_EQ(chart.Series[1].Name, "Flagged");
  ASSERT_EQ(chart.Series[1].Points.size(), 1u);
  EXPECT_EQ(chart.Series[1].Points[0].Label, "Var 6");
  EXPECT_DOUBLE_EQ(chart.Series[1].Points[0].X, *results.Items[5].DeltaReference);
  EXPECT_DOUBLE_EQ(chart.Series[1].Points[0].Y, *results.Items[5].DeltaFocal);
  ASSERT_EQ(chart.Lines.size(), 3u);
  const DeltaAxis& axis = *results.Axis;
  EXPECT_EQ(chart.Lines[0].Intercept, axis.A);
  // A point on a threshold line lies 1 from the axis.
  for (const std::size_t line : {1u, 2u}) {
    EXPECT_EQ(chart.Lines[line].Slope, axis.B);
    const double x = 13.0;
    const double y = chart.Lines[line].Intercept + chart.Lines[line].Slope * x;
    EXPECT_NEAR(std::fabs(axis.B * x - y + axis.A) / std::sqrt(axis.B * axis.B + 1.0), 1.0, 1e-12) << line;
  }
  EXPECT_TRUE(plot.Note.starts_with("Major axis delta focal = ")) << plot.Note;
  EXPECT_NE(plot.Note.find("; threshold 1 (fixed); 1 of 6 items flagged"), std::string::npos) << plot.Note;
}

// Without an axis the plot keeps the points, draws no line and says why.
TEST(DeltaPlotGraph, NoAxisIsSaidUnderTheTitle) {
  const DeltaPlotResults results =
      FitDeltaPlot({Answered(1, 20, 50), Answered(2, 50, 50), Answered(3, 80, 50)}, {}, 0.05);
  const PlotData plot = DeltaPlotGraph(results, Groups());
  EXPECT_EQ(plot.Note, "The delta plot has no major axis: the deltas of the two groups have a covariance of 0.");
  ASSERT_TRUE(plot.Scatter);
  EXPECT_TRUE(plot.Scatter->Lines.empty());
  EXPECT_EQ(plot.Scatter->Series.at(0).Points.size(), 3u);
  EXPECT_FALSE(HasNoValue(plot));
}

}  // namespace
}  // namespace quarn
