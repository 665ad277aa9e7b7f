/*
 * Turns the results of a delta plot into plot data holding a scatter chart. Items with both deltas
 * become points, split into a flagged and an unflagged series, and three parallel lines are added
 * when the results have an axis and a threshold. NoteOf builds the line under the title from the
 * threshold and purification texts. Deltas, flags and axis are taken from the results as they are;
 * only the vertical offset of the threshold lines is worked out here.
 */
#include "graphs/delta_plot_graph.h"

#include <cmath>
#include <string>

#include "graphs/graph_names.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

// A value of the note as the reports print a statistic: 4 decimals.
std::string Printed(double value) { return FormatNumber(RoundHalfEven(value, 4)); }

// Reads Threshold without a check, so it must be set; NoteOf gets here only when Unformed is
// empty.
std::string ThresholdText(const DeltaPlotResults& results) {
  const std::string threshold = "threshold " + Printed(*results.Threshold);
  if (results.Options.FixedThreshold) return threshold + " (fixed)";
  return threshold + " (normal approximation at alpha " + FormatNumber(results.Alpha) + ")";
}

// Empty without purification and otherwise opening with its own "; ", so that NoteOf can append it
// in either case.
std::string PurificationText(const DeltaPlotResults& results) {
  if (results.Options.Purification == DeltaPurification::None) return std::string();
  std::string text = "; purification " + std::string(DeltaPurificationName(results.Options.Purification)) + ": " +
                     std::to_string(results.PurificationSteps) +
                     (results.PurificationSteps == 1 ? " refit" : " refits") + " of the axis";
  if (!results.Converged) text += ", the flags still changing at the last";
  return text;
}

// "Major axis delta focal = -1.3708 + 1.0617 delta reference; threshold
// 1.4744 (normal approximation at alpha 0.05); 0 of 24 items flagged".
std::string NoteOf(const DeltaPlotResults& results) {
  // An Unformed text stands in for the whole note. Past this line Axis and Threshold are
  // dereferenced, so results without that text must carry both.
  if (results.Unformed) return *results.Unformed;
  const DeltaAxis& axis = *results.Axis;
  return "Major axis delta focal = " + Printed(axis.A) + " + " + Printed(axis.B) + " delta reference; " +
         ThresholdText(results) + "; " + std::to_string(results.FlaggedCount()) + " of " +
         std::to_string(results.Items.size()) + " items flagged" + PurificationText(results);
}

}  // namespace

PlotData DeltaPlotGraph(const DeltaPlotResults& results, const AnalysisRequest& request,
                        const VariableDescriptions& variables) {
  PlotData plot;
  plot.Title = "Delta Plot: Angoff's item deltas (" + GraphGroupsText(request, variables) + ")";
  plot.Note = NoteOf(results);
  const std::string group = GraphVariableName(request.GroupVar, variables);
  ScatterChart chart;
  chart.XAxisTitle = "Delta, reference group (" + group + " = " +
                     GraphGroupValue(request.ReferenceText, request.ReferenceValue, request.GroupVar, variables) +
                     ")";
  chart.YAxisTitle = "Delta, focal group (" + group + " = " +
                     GraphGroupValue(request.FocalText, request.FocalValue, request.GroupVar, variables) + ")";
  // The items flagged are named beside their points; the others are too
  // many to name.
  ScatterSeries not_flagged{"Not flagged", {}, kCdrOkMark};
  ScatterSeries flagged{"Flagged", {}, kCdrFlagMark};
  for (const DeltaPlotItem& item : results.Items) {
    // An item lacking either delta has no place on the plane and is left out, though the note
    // still counts it among its "of N items".
    if (!item.DeltaReference || !item.DeltaFocal) continue;
    if (item.Flagged) {
      flagged.Points.push_back({*item.DeltaReference, *item.DeltaFocal, GraphVariableName(item.Variable, variables)});
    } else {
      not_flagged.Points.push_back({*item.DeltaReference, *item.DeltaFocal, std::string()});
    }
  }
  chart.Series.push_back(std::move(not_flagged));
  // The unflagged series is kept even when empty; the flagged one is added only with points, so
  // that the legend has no entry for it when nothing is flagged.
  if (!flagged.Points.empty()) chart.Series.push_back(std::move(flagged));
  if (results.Axis && results.Threshold) {
    const DeltaAxis& axis = *results.Axis;
    // A distance of +-T to the axis is a vertical offset of T sqrt(B^2 + 1).
    const double offset = *results.Threshold * std::sqrt(axis.B * axis.B + 1.0);
    chart.Lines.push_back({axis.A, axis.B, "Major axis", LineDash::Solid});
    // With B = 1.0617 and a threshold of 1.4744 the offset is 1.4744 * sqrt(2.1272) = 2.1504, so
    // an axis with A = -1.3708 gets lines with intercepts 0.7796 and -3.5212. Both carry one name
    // because the chart lists a repeated line name once in its legend.
    chart.Lines.push_back({axis.A + offset, axis.B, "Threshold", LineDash::Dashed});
    chart.Lines.push_back({axis.A - offset, axis.B, "Threshold", LineDash::Dashed});
  }
  plot.Scatter = std::move(chart);
  return plot;
}

}  // namespace quarn
