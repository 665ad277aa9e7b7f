#include "graphs/gmh_plots.h"

#include <string>

#include "analysis/report_frame.h"
#include "dif/p_value_adjustment.h"
#include "graphs/dif_plots.h"
#include "graphs/graph_names.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

// Whether the item's GMH p is below alpha: its adjusted p where the run
// adjusts its p-values, as the flags of the report have it.
bool BelowAlpha(const GmhResults& results, std::size_t position, const AnalysisRequest& request) {
  if (results.Purification) {
    return results.Purification->PAdjusted[position].has_value() && results.Purification->Flagged[position];
  }
  const std::optional<double>& p = AnswerItem(results, position).P;
  return p.has_value() && *p < request.Dif.AlphaLevel();
}

std::string AdjustedPName(const GmhResults& results) {
  if (!results.Purification || results.Purification->Options.PAdjust == PAdjustMethod::None) return "p";
  return "p adjusted by " + std::string(PAdjustMethodName(results.Purification->Options.PAdjust));
}

}  // namespace

PlotData GmhLogOddsRatioPlot(const GmhResults& results, const AnalysisRequest& request,
                             const VariableDescriptions& variables) {
  PlotData plot;
  plot.Title = "Item Log Odds Ratios: MH by focal group (reference " +
               GraphVariableName(request.GroupVar, variables) + " = " +
               GraphGroupValue(request.ReferenceText, request.ReferenceValue, request.GroupVar, variables) + ")";
  plot.CategoryAxisTitle = "Item";
  plot.ValueAxisTitle = "MH log odds ratio, reference over focal group";
  plot.Categories = CategoryAxis::Vertical;
  // An item whose GMH p is below alpha is marked with a star, which the line
  // under the title explains.
  for (std::size_t slot = 0; slot < results.Items.size(); ++slot) {
    plot.CategoryLabels.push_back(GraphVariableName(results.Items[slot].Variable, variables) +
                                  (BelowAlpha(results, slot, request) ? " *" : ""));
  }
  plot.Note = "* GMH " + std::string(AdjustedPName(results)) + " below alpha " +
              FormatNumber(request.Dif.AlphaLevel()) + "; bars of 1.96 SE";
  for (std::size_t k = 0; k < request.FocalTexts.size(); ++k) {
    const std::string focal =
        k < request.FocalValues.size()
            ? GraphGroupValue(request.FocalTexts[k], request.FocalValues[k], request.GroupVar, variables)
            : request.FocalTexts[k];
    PlotSeries series{"Focal " + std::to_string(k + 1) + " = " + focal, SeriesStyle::Markers, {}, std::nullopt};
    for (std::size_t slot = 0; slot < results.Items.size(); ++slot) {
      const std::optional<double>& lor = AnswerItem(results, slot).LogOddsRatios[k];
      if (!lor) continue;
      // The value as the report prints it, with its bar of 1.96 printed SEs.
      const GmhItem& item = AnswerItem(results, slot);
      const double printed = RoundHalfEven(*lor, 4);
      PlotPoint point{static_cast<std::int32_t>(slot), printed, std::nullopt, std::nullopt};
      if (k < item.LogOddsRatioSes.size() && item.LogOddsRatioSes[k]) {
        const double se = RoundHalfEven(*item.LogOddsRatioSes[k], 4);
        point.BarLow = printed - kBarQuantile * se;
        point.BarHigh = printed + kBarQuantile * se;
      }
      series.Points.push_back(point);
    }
    plot.Series.push_back(std::move(series));
  }
  plot.ReferenceLines.push_back({0.0, "No DIF", LineDash::Solid});
  return plot;
}

}  // namespace quarn
