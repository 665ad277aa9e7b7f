#include "graphs/dtf_plots.h"

#include <cmath>
#include <string>

#include "analysis/report_frame.h"
#include "graphs/dif_plots.h"
#include "graphs/graph_names.h"
#include "numbers/number_format.h"

namespace quarn {

PlotData DtfPlot(std::string_view statistic, std::string_view estimator, const DtfResults& results,
                 const AnalysisRequest& request, const VariableDescriptions& variables) {
  PlotData plot;
  plot.Title = "DTF: " + std::string(statistic) + " log odds ratios and the spread " + std::string(estimator) +
               " (" + GraphGroupsText(request, variables) + ")";
  plot.CategoryAxisTitle = "Item";
  plot.ValueAxisTitle = std::string(statistic) + " log odds ratio, bars of 1.96 SE";
  plot.Categories = CategoryAxis::Vertical;
  PlotSeries series{"Item log odds ratio", SeriesStyle::Markers, {}, std::nullopt};
  double sum = 0.0;
  std::int32_t counted = 0;
  for (std::size_t slot = 0; slot < results.Items.size(); ++slot) {
    plot.CategoryLabels.push_back(GraphVariableName(results.Variables[slot], variables));
    const DtfItemInput& item = results.Items[slot];
    if (!item.ItemLor) continue;
    PlotPoint point{static_cast<std::int32_t>(slot), static_cast<double>(*item.ItemLor), std::nullopt,
                    std::nullopt};
    if (item.ItemLorVariance && *item.ItemLorVariance >= 0.0f) {
      const double se = std::sqrt(static_cast<double>(*item.ItemLorVariance));
      point.BarLow = point.Value - kBarQuantile * se;
      point.BarHigh = point.Value + kBarQuantile * se;
    }
    if (item.IsValid()) {
      sum += point.Value;
      ++counted;
    }
    series.Points.push_back(point);
  }
  plot.Series.push_back(std::move(series));
  plot.ReferenceLines.push_back({0.0, "No DIF", LineDash::Dotted});
  if (counted == 0) return plot;
  const double mean = sum / static_cast<double>(counted);
  plot.ReferenceLines.push_back({mean, "Mean log odds ratio", LineDash::Solid});
  const Result& spread = results.Rows.front().Estimate.Value;
  if (!spread.IsMissing() && spread.Value() > 0.0) {
    const double deviation = std::sqrt(spread.Value());
    const std::string name = "Mean -/+ sqrt(" + std::string(estimator) + ")";
    plot.ReferenceLines.push_back({mean - deviation, name, LineDash::Dashed});
    plot.ReferenceLines.push_back({mean + deviation, name, LineDash::Dashed});
  }
  return plot;
}

}  // namespace quarn
