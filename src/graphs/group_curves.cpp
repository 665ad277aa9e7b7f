#include "graphs/group_curves.h"

#include <string>

#include "analysis/report_frame.h"
#include "analysis/strata.h"
#include "graphs/graph_names.h"

namespace quarn {

namespace {

std::optional<double> Share(double numerator, std::int64_t members) {
  if (members == 0) return std::nullopt;
  return numerator / static_cast<double>(members);
}

PlotSeries CurveSeries(std::string name, const GroupCurve& curve) {
  PlotSeries series{std::move(name), SeriesStyle::JoinedLine, {}, std::nullopt};
  for (std::size_t slot = 0; slot < curve.Values.size(); ++slot) {
    if (!curve.Values[slot]) continue;
    series.Points.push_back({static_cast<std::int32_t>(slot), *curve.Values[slot], std::nullopt, std::nullopt});
  }
  return series;
}

}  // namespace

GroupCurves GroupCurvesOf(std::int32_t item, std::int32_t min_stratum,
                          const std::vector<StratumGroupScores>& scores) {
  GroupCurves curves{item, min_stratum, {}, {}};
  for (const StratumGroupScores& stratum : scores) {
    curves.Reference.Sizes.push_back(stratum.ReferenceMembers);
    curves.Reference.Values.push_back(Share(stratum.ReferenceScore, stratum.ReferenceMembers));
    curves.Focal.Sizes.push_back(stratum.FocalMembers);
    curves.Focal.Values.push_back(Share(stratum.FocalScore, stratum.FocalMembers));
  }
  return curves;
}

PlotData GroupCurvesPlot(std::string_view statistic, const GroupCurves& curves, const AnalysisRequest& request,
                         const VariableDescriptions& variables) {
  PlotData plot;
  const std::string group = GraphVariableName(request.GroupVar, variables);
  plot.Title = "Group Curves: " + std::string(statistic) + " of " + GraphVariableName(curves.Variable, variables) +
               " (" + GraphGroupsText(request, variables) + ")";
  plot.CategoryAxisTitle = "Stratum (reference/focal members)";
  plot.ValueAxisTitle = std::string(statistic);
  plot.Categories = CategoryAxis::Horizontal;
  for (std::size_t slot = 0; slot < curves.Reference.Sizes.size(); ++slot) {
    plot.CategoryLabels.push_back(std::to_string(curves.MinStratum + static_cast<std::int32_t>(slot)) + " (" +
                                  std::to_string(curves.Reference.Sizes[slot]) + "/" +
                                  std::to_string(curves.Focal.Sizes[slot]) + ")");
  }
  const std::string reference =
      GraphGroupValue(request.ReferenceText, request.ReferenceValue, request.GroupVar, variables);
  const std::string focal = GraphGroupValue(request.FocalText, request.FocalValue, request.GroupVar, variables);
  plot.Series.push_back(CurveSeries("Reference (" + group + " = " + reference + ")", curves.Reference));
  plot.Series.push_back(CurveSeries("Focal (" + group + " = " + focal + ")", curves.Focal));
  return plot;
}

}  // namespace quarn
