#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "analysis/analysis_request.h"
#include "dif/group_scores.h"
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
  std::int32_t Variable = 0;
  std::int32_t MinStratum = 0;
  GroupCurve Reference;
  GroupCurve Focal;
};

// Each group's mean item score per stratum from MinStratum on: its score sum
// over its members who answered the item (for a 0/1 item the proportion
// correct, A / (A + B) and C / (C + D)).
GroupCurves GroupCurvesOf(std::int32_t item, std::int32_t min_stratum,
                          const std::vector<StratumGroupScores>& scores);

// "Group Curves": one line per group over the strata, labelled with the
// stratum and its reference/focal members, "7 (110/106)".
// The variables are named as GraphVariableName does; each group's legend
// entry shows the label of its value where the grouping variable has one.
PlotData GroupCurvesPlot(std::string_view statistic, const GroupCurves& curves, const AnalysisRequest& request,
                         const VariableDescriptions& variables = {});

}  // namespace quarn
