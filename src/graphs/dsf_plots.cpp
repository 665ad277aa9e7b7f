#include "graphs/dsf_plots.h"

#include "analysis/report_frame.h"
#include "graphs/dif_plots.h"
#include "graphs/graph_names.h"
#include "numbers/number_format.h"

namespace quarn {

PlotData DsfStepsPlot(std::string_view method, const std::vector<DsfItemSteps>& items,
                      const AnalysisRequest& request, const VariableDescriptions& variables) {
  PlotData plot;
  plot.Title = "DSF Steps: " + std::string(method) + " step log odds ratios (" + GraphGroupsText(request, variables) +
               ")";
  plot.CategoryAxisTitle = "Item and step";
  plot.ValueAxisTitle = "Step log odds ratio, 95 % bands";
  plot.Categories = CategoryAxis::Vertical;
  for (const DsfItemSteps& item : items) {
    const std::string item_name = GraphVariableName(item.Variable, variables);
    PlotSeries series{item_name, SeriesStyle::Markers, {}, std::nullopt};
    for (const DsfStepRow& row : item.Steps) {
      const auto slot = static_cast<std::int32_t>(plot.CategoryLabels.size());
      plot.CategoryLabels.push_back(item_name + " step " + FormatNumber(row.Step));
      if (std::optional<PlotPoint> point = LogOddsRatioPoint(slot, row.Statistics.LogOddsRatio, row.Statistics.Se)) {
        series.Points.push_back(*point);
      }
    }
    plot.Series.push_back(std::move(series));
  }
  plot.ReferenceLines = {{0.0, "No DSF", LineDash::Solid}};
  return plot;
}

}  // namespace quarn
