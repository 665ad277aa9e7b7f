#include "graphs/gmh_plots.h"

#include <string>

#include "analysis/report_frame.h"
#include "graphs/graph_names.h"
#include "numbers/number_format.h"

namespace quarn {

PlotData GmhLogOddsRatioPlot(const GmhResults& results, const AnalysisRequest& request,
                             const VariableDescriptions& variables) {
  PlotData plot;
  plot.Title = "Item Log Odds Ratios: MH by focal group (reference " +
               GraphVariableName(request.GroupVar, variables) + " = " +
               GraphGroupValue(request.ReferenceText, request.ReferenceValue, request.GroupVar, variables) + ")";
  plot.CategoryAxisTitle = "Item";
  plot.ValueAxisTitle = "MH log odds ratio, reference over focal group";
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
  plot.ReferenceLines.push_back({0.0, "No DIF", LineDash::Solid});
  return plot;
}

}  // namespace quarn
