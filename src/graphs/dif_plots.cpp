#include "graphs/dif_plots.h"

#include <array>
#include <string_view>

#include "graphs/graph_names.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

PlotData LogOddsRatioFrame(std::string_view statistic, const AnalysisRequest& request,
                           const VariableDescriptions& variables) {
  PlotData plot;
  plot.Title = "Item Log Odds Ratios: " + std::string(statistic) + " (" + GraphGroupsText(request, variables) + ")";
  plot.CategoryAxisTitle = "Item";
  plot.ValueAxisTitle = std::string(statistic) + " log odds ratio, bars of 1.96 SE";
  plot.Categories = CategoryAxis::Vertical;
  return plot;
}

PlotData ConditionalDifferencesFrame(std::string_view statistic, const IntervalBounds& bounds,
                                     const AnalysisRequest& request, const VariableDescriptions& variables) {
  PlotData plot;
  plot.Title = "Conditional Differences: reference minus focal " + std::string(statistic) + " (" +
               GraphGroupsText(request, variables) + ")";
  plot.CategoryAxisTitle = "Stratum interval";
  plot.ValueAxisTitle = "Difference in " + std::string(statistic);
  plot.Categories = CategoryAxis::Horizontal;
  for (std::size_t j = 0; j < static_cast<std::size_t>(INTERVAL_COUNT); ++j) {
    plot.CategoryLabels.push_back(IntervalLabel(bounds, j));
  }
  plot.ReferenceLines.push_back({0.0, "No difference", LineDash::Solid});
  return plot;
}

PlotSeries DifferencesSeries(std::int32_t item, const std::array<Result, INTERVAL_COUNT>& differences,
                             const VariableDescriptions& variables) {
  PlotSeries series{GraphVariableName(item, variables), SeriesStyle::JoinedLine, {}, std::nullopt};
  for (std::size_t j = 0; j < differences.size(); ++j) {
    if (differences[j].IsMissing()) continue;
    series.Points.push_back({static_cast<std::int32_t>(j), differences[j].Value(), std::nullopt, std::nullopt});
  }
  return series;
}

}  // namespace

std::optional<PlotPoint> LogOddsRatioPoint(std::int32_t slot, const Result& lor, const Result& se) {
  if (lor.IsMissing()) return std::nullopt;
  PlotPoint point{slot, lor.Value(), std::nullopt, std::nullopt};
  if (!se.IsMissing()) {
    point.BarLow = lor.Value() - kBarQuantile * se.Value();
    point.BarHigh = lor.Value() + kBarQuantile * se.Value();
  }
  return point;
}

std::string IntervalLabel(const IntervalBounds& bounds, std::size_t interval) {
  const auto printed = [&bounds](std::size_t j) {
    return FormatResult(Result::Float(RoundHalfEven(bounds.Bounds[j], 1)));
  };
  return printed(interval) + " to " + printed(interval + 1);
}

PlotData DichotomousLogOddsRatioPlot(const DichotomousDifResults& results, const AnalysisRequest& request,
                                     const VariableDescriptions& variables) {
  PlotData plot = LogOddsRatioFrame("MH", request, variables);
  for (const DichotomousItemResult& item : results.Items) {
    plot.CategoryLabels.push_back(GraphVariableName(item.Variable, variables));
  }
  // One series per class, in the order A, B, C, each in the legend with its
  // own mark whether or not an item has the class, then the items whose
  // class is "." though their ratio is a number.
  const std::array<std::pair<std::string_view, SeriesMark>, 4> classes{
      {{"A", kEtsAMark}, {"B", kEtsBMark}, {"C", kEtsCMark}, {".", kNoClassMark}}};
  for (const auto& [ets, mark] : classes) {
    PlotSeries series{"ETS " + std::string(ets), SeriesStyle::Markers, {}, mark};
    for (std::size_t slot = 0; slot < results.Items.size(); ++slot) {
      const DichotomousItemStatistics& statistics = AnswerStatistics(results, slot);
      if (statistics.Ets != ets) continue;
      if (std::optional<PlotPoint> point =
              LogOddsRatioPoint(static_cast<std::int32_t>(slot), statistics.MhLor, statistics.LorSe)) {
        series.Points.push_back(*point);
      }
    }
    if (!series.Points.empty() || ets != ".") plot.Series.push_back(std::move(series));
  }
  plot.ReferenceLines = {{0.0, "No DIF", LineDash::Solid},
                         {-kEtsLargeLogOddsRatio, "ETS C boundary", LineDash::Dotted},
                         {-kEtsSmallLogOddsRatio, "ETS B boundary", LineDash::Dashed},
                         {kEtsSmallLogOddsRatio, "ETS B boundary", LineDash::Dashed},
                         {kEtsLargeLogOddsRatio, "ETS C boundary", LineDash::Dotted}};
  return plot;
}

PlotData PolytomousLogOddsRatioPlot(const PolytomousDifResults& results, const AnalysisRequest& request,
                                    const VariableDescriptions& variables) {
  PlotData plot = LogOddsRatioFrame("Liu-Agresti", request, variables);
  for (const PolytomousDifItem& item : results.Items) {
    plot.CategoryLabels.push_back(GraphVariableName(item.Variable, variables));
  }
  PlotSeries series{"L-A LOR", SeriesStyle::Markers, {}, std::nullopt};
  for (std::size_t slot = 0; slot < results.Items.size(); ++slot) {
    const PolytomousItemStatistics& statistics = AnswerStatistics(results, slot);
    if (std::optional<PlotPoint> point =
            LogOddsRatioPoint(static_cast<std::int32_t>(slot), statistics.LaLor, statistics.LorSe)) {
      series.Points.push_back(*point);
    }
  }
  plot.Series.push_back(std::move(series));
  plot.ReferenceLines = {{0.0, "No DIF", LineDash::Solid}};
  return plot;
}

PlotData DichotomousConditionalDifferencesPlot(const DichotomousDifResults& results,
                                               const AnalysisRequest& request,
                                               const VariableDescriptions& variables) {
  PlotData plot = ConditionalDifferencesFrame("proportion correct", results.Bounds, request, variables);
  for (const DichotomousItemResult& item : results.Items) {
    plot.Series.push_back(DifferencesSeries(item.Variable, item.Differences, variables));
  }
  return plot;
}

PlotData PolytomousConditionalDifferencesPlot(const PolytomousDifResults& results,
                                              const AnalysisRequest& request,
                                              const VariableDescriptions& variables) {
  PlotData plot = ConditionalDifferencesFrame("mean item score", results.Bounds, request, variables);
  for (const PolytomousDifItem& item : results.Items) {
    plot.Series.push_back(DifferencesSeries(item.Variable, item.ConditionalDifferences, variables));
  }
  return plot;
}

}  // namespace quarn
