// What a colour or a line style means, held across the graphs: a reference
// line's dash means one thing in every graph, the colours of the ETS marks
// and grey belong to them alone, and many series keep telling apart.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "graphs/dif_plots.h"
#include "graphs/dtf_plots.h"
#include "graphs/gmh_plots.h"
#include "graphs/plot_data.h"

namespace quarn {
namespace {

AnalysisRequest Groups() {
  AnalysisRequest request;
  request.GroupVar = 9;
  request.ReferenceText = "0";
  request.FocalText = "1";
  request.FocalTexts = {"1", "2", "3"};
  return request;
}

// A 0/1 DIF run of `count` items, each with a difference in every interval.
DichotomousDifResults DichotomousItems(std::int32_t count) {
  DichotomousDifResults results;
  results.Bounds = ComputeIntervalBounds(0, 10);
  for (std::int32_t item = 1; item <= count; ++item) {
    DichotomousItemResult result;
    result.Variable = item;
    result.Statistics.MhLor = Result::Double(0.1 * item);
    result.Statistics.LorSe = Result::Double(0.1);
    result.Statistics.Ets = "A";
    result.Differences.fill(Result::Double(0.01 * item));
    results.Items.push_back(result);
  }
  return results;
}

// The DTF run of the DTF graph's test: items with log odds ratios and a
// positive spread, so that the mean and the band are drawn.
DtfResults DtfItems() {
  DtfResults results;
  results.Variables = {2, 4};
  results.Items = {{0.5f, 0.04f}, {-0.25f, 0.09f}};
  results.Rows = {{"Tau^2", {Result::Double(0.0625), Result::Double(0.01), Result::Double(6.25)}}};
  return results;
}

GmhResults GmhItems() {
  GmhResults results;
  results.Items.resize(2);
  for (GmhItem& item : results.Items) item.LogOddsRatios = {0.1, 0.2, -0.1};
  return results;
}

std::vector<PlotData> EveryKindOfGraph() {
  return {DichotomousLogOddsRatioPlot(DichotomousItems(3), Groups()),
          DichotomousConditionalDifferencesPlot(DichotomousItems(3), Groups()),
          DtfPlot("MH", "Tau^2", DtfItems(), Groups()), GmhLogOddsRatioPlot(GmhItems(), Groups())};
}

double Distance(std::uint32_t a, std::uint32_t b) {
  const auto channel = [](std::uint32_t rgb, int shift) { return static_cast<double>((rgb >> shift) & 0xff); };
  double sum = 0.0;
  for (const int shift : {16, 8, 0}) sum += std::pow(channel(a, shift) - channel(b, shift), 2.0);
  return std::sqrt(sum);
}

// The line of no difference is solid in every graph; every other dash is
// the line of one meaning only, named the same wherever it is drawn.
TEST(PlotMarks, EachDashMeansOneThingInEveryGraph) {
  std::map<LineDash, std::set<std::string>> names_of_dash;
  for (const PlotData& plot : EveryKindOfGraph()) {
    for (const ReferenceLine& line : plot.ReferenceLines) {
      if (line.Value == 0.0) {
        EXPECT_EQ(line.Dash, LineDash::Solid) << plot.Title << ": " << line.Name;
      } else {
        names_of_dash[line.Dash].insert(line.Name);
      }
    }
  }
  EXPECT_EQ(names_of_dash[LineDash::Dashed], std::set<std::string>{"ETS B boundary"});
  EXPECT_EQ(names_of_dash[LineDash::Dotted], std::set<std::string>{"ETS C boundary"});
  EXPECT_EQ(names_of_dash[LineDash::DashDot], std::set<std::string>{"Mean log odds ratio"});
  EXPECT_EQ(names_of_dash[LineDash::DashDotDot], std::set<std::string>{"Mean -/+ sqrt(Tau^2)"});
  EXPECT_TRUE(names_of_dash[LineDash::Solid].empty());
}

// A series without a mark (a focal group, an item's line) is drawn in none
// of the marks' colours nor in grey, at 3, 8, 24 and 100 series; series
// next to each other in the legend differ clearly.
TEST(PlotMarks, SeriesColoursLeaveTheMarksTheirMeaning) {
  const std::vector<std::uint32_t> marks{kEtsAMark.Rgb, kEtsBMark.Rgb, kEtsCMark.Rgb, kNoClassMark.Rgb, kGreyedRgb};
  std::vector<PlotData> plots{GmhLogOddsRatioPlot(GmhItems(), Groups())};
  for (const std::int32_t count : {8, 24, 100}) {
    plots.push_back(DichotomousConditionalDifferencesPlot(DichotomousItems(count), Groups()));
  }
  for (const PlotData& plot : plots) {
    for (std::size_t index = 0; index < plot.Series.size(); ++index) {
      const std::uint32_t colour = SeriesRgb(plot, index);
      for (const std::uint32_t mark : marks) {
        EXPECT_GT(Distance(colour, mark), 60.0) << plot.Series.size() << " series, " << plot.Series[index].Name;
      }
      if (index > 0) {
        EXPECT_GT(Distance(colour, SeriesRgb(plot, index - 1)), 90.0) << plot.Series[index].Name;
      }
    }
  }
}

// Picking out series draws the others in grey; the marked ETS classes keep
// their colours unless others are picked out.
TEST(PlotMarks, PickedOutSeriesKeepTheirColoursAndTheOthersTurnGrey) {
  PlotData plot = DichotomousConditionalDifferencesPlot(DichotomousItems(24), Groups());
  const std::uint32_t own = SeriesRgb(plot, 4);
  plot.Series[4].Highlighted = true;
  plot.Series[9].Highlighted = true;
  for (std::size_t index = 0; index < plot.Series.size(); ++index) {
    EXPECT_EQ(IsGreyed(plot, index), index != 4 && index != 9);
    if (index != 4 && index != 9) {
      EXPECT_EQ(SeriesRgb(plot, index), kGreyedRgb);
    }
  }
  EXPECT_EQ(SeriesRgb(plot, 4), own);
  const PlotData classes = DichotomousLogOddsRatioPlot(DichotomousItems(3), Groups());
  EXPECT_EQ(SeriesRgb(classes, 0), kEtsAMark.Rgb);
}

// A saved graph of many series is tall enough for its column of legend
// entries: 100 items and the line of no difference at 20 pixels each (a
// small entry is drawn 19 pixels high), and 120 for the title and margins.
TEST(PlotMarks, ASavedGraphOfManySeriesHasRoomForEveryLegendEntry) {
  EXPECT_EQ(DefaultPlotSize(DichotomousConditionalDifferencesPlot(DichotomousItems(8), Groups())),
            (PlotSize{960, 600}));
  EXPECT_EQ(DefaultPlotSize(DichotomousConditionalDifferencesPlot(DichotomousItems(100), Groups())),
            (PlotSize{960, 101 * 20 + 120}));
}

}  // namespace
}  // namespace quarn
