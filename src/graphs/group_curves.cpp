#include "graphs/group_curves.h"

#include <string>

#include "analysis/report_frame.h"
#include "analysis/strata.h"

namespace quarn {

namespace {

std::optional<double> Share(double numerator, std::int64_t members) {
  if (members == 0) return std::nullopt;
  return numerator / static_cast<double>(members);
}

PlotSeries CurveSeries(std::string name, const GroupCurve& curve) {
  PlotSeries series{std::move(name), SeriesStyle::JoinedLine, {}};
  for (std::size_t slot = 0; slot < curve.Values.size(); ++slot) {
    if (!curve.Values[slot]) continue;
    series.Points.push_back({static_cast<std::int32_t>(slot), *curve.Values[slot], std::nullopt, std::nullopt});
  }
  return series;
}

}  // namespace

GroupCurves DichotomousGroupCurves(const DichotomousCounts& counts, std::int32_t item) {
  GroupCurves curves{item, counts.MinStratum, {}, {}};
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    const StratumMargins margins = MarginsOf(counts, slot);
    curves.Reference.Sizes.push_back(margins.ReferenceTotal());
    curves.Reference.Values.push_back(Share(static_cast<double>(margins.A), margins.ReferenceTotal()));
    curves.Focal.Sizes.push_back(margins.FocalTotal());
    curves.Focal.Values.push_back(Share(static_cast<double>(margins.C), margins.FocalTotal()));
  }
  return curves;
}

GroupCurves PolytomousGroupCurves(const CategoryCounts& counts, std::int32_t item) {
  GroupCurves curves{item, counts.MinStratum(), {}, {}};
  const ItemCategories& categories = counts.Categories();
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    for (const auto& [group, curve] : {std::pair{REFERENCE_GROUP, &curves.Reference},
                                       std::pair{FOCAL_GROUP, &curves.Focal}}) {
      double score_sum = 0.0;
      for (std::size_t k = 0; k < categories.Count(); ++k) {
        score_sum += static_cast<double>(categories.Score[k]) * static_cast<double>(counts.At(group, slot, k));
      }
      const std::int64_t members = counts.GroupTotal(group, slot);
      curve->Sizes.push_back(members);
      curve->Values.push_back(Share(score_sum, members));
    }
  }
  return curves;
}

PlotData GroupCurvesPlot(std::string_view statistic, const GroupCurves& curves, const AnalysisRequest& request) {
  PlotData plot;
  const std::string group = VariableName(request.GroupVar);
  plot.Title = "Group Curves: " + std::string(statistic) + " of " + VariableName(curves.Item) + " (reference " +
               group + " = " + request.ReferenceText + ", focal " + group + " = " + request.FocalText + ")";
  plot.CategoryAxisTitle = "Stratum (reference/focal members)";
  plot.ValueAxisTitle = std::string(statistic);
  plot.Categories = CategoryAxis::Horizontal;
  for (std::size_t slot = 0; slot < curves.Reference.Sizes.size(); ++slot) {
    plot.CategoryLabels.push_back(std::to_string(curves.MinStratum + static_cast<std::int32_t>(slot)) + " (" +
                                  std::to_string(curves.Reference.Sizes[slot]) + "/" +
                                  std::to_string(curves.Focal.Sizes[slot]) + ")");
  }
  plot.Series.push_back(CurveSeries("Reference (" + group + " = " + request.ReferenceText + ")", curves.Reference));
  plot.Series.push_back(CurveSeries("Focal (" + group + " = " + request.FocalText + ")", curves.Focal));
  return plot;
}

}  // namespace quarn
