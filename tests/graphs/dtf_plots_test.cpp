#include "graphs/dtf_plots.h"

#include <gtest/gtest.h>

namespace quarn {
namespace {

// Three items: Var 2 (LOR 0.5, variance 0.04: SE 0.2), Var 4 (LOR -0.25,
// variance 0.09: SE 0.3), Var 6 without a log odds ratio. The printed spread
// estimate 0.0625 gives a DTF standard deviation of 0.25 either side of the
// mean (0.5 - 0.25) / 2 = 0.125.
TEST(DtfPlot, ItemsWithTheirBarsAndTheSpreadAroundTheirMean) {
  DtfResults results;
  results.Variables = {2, 4, 6};
  results.Items = {{0.5f, 0.04f}, {-0.25f, 0.09f}, {std::nullopt, std::nullopt}};
  results.Rows = {{"Tau^2", {Result::Double(0.0625), Result::Double(0.01), Result::Double(6.25)}}};
  AnalysisRequest request;
  request.GroupVar = 9;
  request.ReferenceText = "0";
  request.FocalText = "1";
  const PlotData plot = DtfPlot("MH", "Tau^2", results, request);
  EXPECT_EQ(plot.Title, "DTF: MH log odds ratios and the spread Tau^2 (reference Var 9 = 0, focal Var 9 = 1)");
  EXPECT_EQ(plot.CategoryLabels, (std::vector<std::string>{"Var 2", "Var 4", "Var 6"}));
  ASSERT_EQ(plot.Series.size(), 1u);
  ASSERT_EQ(plot.Series[0].Points.size(), 2u);
  // 0.5 -/+ 1.96 * 0.2 and -0.25 -/+ 1.96 * 0.3.
  EXPECT_NEAR(*plot.Series[0].Points[0].BarLow, 0.108, 1e-6);
  EXPECT_NEAR(*plot.Series[0].Points[1].BarHigh, 0.338, 1e-6);
  std::vector<double> lines;
  for (const ReferenceLine& line : plot.ReferenceLines) lines.push_back(line.Value);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_DOUBLE_EQ(lines[0], 0.0);
  EXPECT_NEAR(lines[1], 0.125, 1e-7);
  EXPECT_NEAR(lines[2], -0.125, 1e-7);
  EXPECT_NEAR(lines[3], 0.375, 1e-7);

  // A spread that is "." or not positive draws no band.
  results.Rows.front().Estimate.Value = Result::Double(-0.01);
  EXPECT_EQ(DtfPlot("MH", "Tau^2", results, request).ReferenceLines.size(), 2u);
}

}  // namespace
}  // namespace quarn
