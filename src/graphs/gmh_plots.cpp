#include "graphs/gmh_plots.h"

#include <string>

#include "analysis/report_frame.h"
#include "graphs/graph_names.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

// An item of more than two categories, whose log odds ratios are the
// cumulative ones over its cut points: its statistic has more degrees of
// freedom than there are focal groups.
bool HasPolytomousItem(const GmhResults& results, std::size_t focal_groups) {
  for (const GmhItem& item : results.Items) {
    if (static_cast<std::size_t>(item.Gmh.DegreesOfFreedom) > focal_groups) return true;
  }
  return false;
}

}  // namespace

PlotData GmhLogOddsRatioPlot(const GmhResults& results, const AnalysisRequest& request,
                             const VariableDescriptions& variables) {
  PlotData plot;
  plot.Title = "Item Log Odds Ratios: MH by focal group (reference " +
               GraphVariableName(request.GroupVar, variables) + " = " +
               GraphGroupValue(request.ReferenceText, request.ReferenceValue, request.GroupVar, variables) + ")";
  plot.CategoryAxisTitle = "Item";
  const bool polytomous = HasPolytomousItem(results, request.FocalTexts.size());
  plot.ValueAxisTitle = std::string(polytomous ? "Log odds ratio" : "MH log odds ratio") + ", reference over focal group";
  plot.Categories = CategoryAxis::Vertical;
  for (const GmhItem& item : results.Items) plot.CategoryLabels.push_back(GraphVariableName(item.Variable, variables));
  for (std::size_t k = 0; k < request.FocalTexts.size(); ++k) {
    const std::string focal =
        k < request.FocalValues.size()
            ? GraphGroupValue(request.FocalTexts[k], request.FocalValues[k], request.GroupVar, variables)
            : request.FocalTexts[k];
    PlotSeries series{"Focal " + std::to_string(k + 1) + " = " + focal, SeriesStyle::Markers, {}, std::nullopt};
    for (std::size_t slot = 0; slot < results.Items.size(); ++slot) {
      const std::optional<double>& lor = AnswerItem(results, slot).LogOddsRatios[k];
      if (!lor) continue;
      // The value as the report prints it.
      series.Points.push_back({static_cast<std::int32_t>(slot), RoundHalfEven(*lor, 4), std::nullopt, std::nullopt});
    }
    plot.Series.push_back(std::move(series));
  }
  plot.ReferenceLines.push_back({0.0, "No DIF", kNoDifferenceDash});
  return plot;
}

}  // namespace quarn
