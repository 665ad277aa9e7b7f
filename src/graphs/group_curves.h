#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "analysis/analysis_request.h"
#include "dif/category_counts.h"
#include "dif/dichotomous_counts.h"
#include "graphs/plot_data.h"

namespace quarn {

// One group's curve over the strata MinStratum..MaxStratum: its members who
// answered the item in each stratum, and their proportion correct or mean
// item score (none where the stratum holds no such member).
struct GroupCurve {
  std::vector<std::int64_t> Sizes;
  std::vector<std::optional<double>> Values;
};

struct GroupCurves {
  std::int32_t Item = 0;
  std::int32_t MinStratum = 0;
  GroupCurve Reference;
  GroupCurve Focal;
};

// Proportion correct: A / (A + B) for the reference group, C / (C + D) for
// the focal group.
GroupCurves DichotomousGroupCurves(const DichotomousCounts& counts, std::int32_t item);
// Mean item score: the sum of category score times members over the group's
// members in the stratum.
GroupCurves PolytomousGroupCurves(const CategoryCounts& counts, std::int32_t item);

// "Group Curves": one line per group over the strata, labelled with the
// stratum and its reference/focal members, "7 (110/106)".
PlotData GroupCurvesPlot(std::string_view statistic, const GroupCurves& curves, const AnalysisRequest& request);

}  // namespace quarn
