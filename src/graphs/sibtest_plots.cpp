#include "graphs/sibtest_plots.h"

#include <string>

#include "analysis/strata.h"
#include "graphs/dif_plots.h"
#include "graphs/graph_names.h"
#include "numbers/number_format.h"

namespace quarn {

PlotData SibtestBetaPlot(const SibtestResults& results, const AnalysisRequest& request,
                         const VariableDescriptions& variables) {
  PlotData plot;
  plot.Title = "Item SIBTEST Beta (" + GraphGroupsText(request, variables) + ")";
  plot.CategoryAxisTitle = "Item";
  plot.ValueAxisTitle = "beta uni, reference minus focal, bars of 1.96 SE";
  plot.Categories = CategoryAxis::Vertical;
  PlotSeries flagged{"Flagged", SeriesStyle::Markers, {}, kCdrFlagMark};
  PlotSeries not_flagged{"Not flagged", SeriesStyle::Markers, {}, kCdrOkMark};
  for (std::size_t slot = 0; slot < results.Items.size(); ++slot) {
    const SibtestItemResult& item = results.Items[slot];
    plot.CategoryLabels.push_back(GraphVariableName(item.Variable, variables));
    const std::optional<PlotPoint> point =
        LogOddsRatioPoint(static_cast<std::int32_t>(slot), item.Statistics.BetaUni, item.Statistics.BetaUniSe);
    if (!point) continue;
    (results.Purification.Flagged[slot] ? flagged : not_flagged).Points.push_back(*point);
  }
  plot.Series = {std::move(flagged), std::move(not_flagged)};
  plot.ReferenceLines = {{0.0, "No DIF", LineDash::Solid}};
  return plot;
}

PlotData SibtestDifferencesPlot(const SibtestResults& results, std::size_t position, const AnalysisRequest& request,
                                const VariableDescriptions& variables) {
  const SibtestItemResult& item = results.Items[position];
  PlotData plot;
  plot.Title = "Corrected Conditional Differences: " + GraphVariableName(item.Variable, variables) + " (" +
               GraphGroupsText(request, variables) + ")";
  plot.CategoryAxisTitle = "Matching score (rest score)";
  plot.ValueAxisTitle = "Corrected mean item score, reference minus focal";
  plot.Categories = CategoryAxis::Horizontal;
  plot.ReferenceLines = {{0.0, "No difference", LineDash::Solid}};
  if (item.Scores.empty()) return plot;
  const std::int32_t lowest = item.Scores.front().Score;
  for (std::int32_t k = lowest; k <= item.Scores.back().Score; ++k) plot.CategoryLabels.push_back(std::to_string(k));

  PlotSeries differences{"Corrected difference", SeriesStyle::JoinedLine, {}, std::nullopt};
  for (const SibtestScore& score : item.Scores) {
    if (!score.Corrected[REFERENCE_GROUP]) continue;
    differences.Points.push_back({score.Score - lowest, score.Difference, std::nullopt, std::nullopt});
  }
  plot.Series.push_back(std::move(differences));
  if (item.Statistics.BetaCross.IsMissing() || !item.Line.Fitted) return plot;
  const std::string crossing = item.Statistics.CrossingScore.IsMissing()
                                   ? std::string("no crossing")
                                   : "crossing at " + FormatResult(item.Statistics.CrossingScore);
  PlotSeries line{"Weighted line, " + crossing, SeriesStyle::JoinedLine, {}, std::nullopt};
  for (std::int32_t k = item.Line.FirstScore; k <= item.Line.LastScore; ++k) {
    line.Points.push_back(
        {k - lowest, item.Line.Intercept + item.Line.Slope * static_cast<double>(k), std::nullopt, std::nullopt});
  }
  plot.Series.push_back(std::move(line));
  return plot;
}

}  // namespace quarn
