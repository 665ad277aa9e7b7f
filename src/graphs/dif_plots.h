#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/analysis_request.h"
#include "data/data_set.h"
#include "dif/dichotomous_dif.h"
#include "dif/polytomous_dif.h"
#include "graphs/plot_data.h"

namespace quarn {

// The ETS boundaries of the absolute MH log odds ratio (delta 1 and 1.5 on
// the ETS delta scale, divided by 2.35), drawn as reference lines.
inline constexpr double kEtsSmallLogOddsRatio = 0.426;
inline constexpr double kEtsLargeLogOddsRatio = 0.638;
// The normal quantile of a 95 % interval: the bar is LOR -/+ 1.96 SE.
inline constexpr double kBarQuantile = 1.96;

// The point of a printed log odds ratio in `slot`, with its bar of 1.96
// printed standard errors either side where the SE is a number; none for a
// "." ratio.
std::optional<PlotPoint> LogOddsRatioPoint(std::int32_t slot, const Result& lor, const Result& se);

// Each graph names its variables as GraphVariableName does from
// `variables`, "Var k" where they have no name.
//
// "Item Log Odds Ratios": one row per item, its printed MH log odds ratio
// (on its final matching sum where the matching changed, as the report's
// last statistics table has it)
// with a bar of 1.96 printed standard errors either side, one series per ETS
// class; reference lines at 0 and at the ETS boundaries either side.
PlotData DichotomousLogOddsRatioPlot(const DichotomousDifResults& results, const AnalysisRequest& request,
                                     const VariableDescriptions& variables = {});

// The same for polytomous items with the printed Liu-Agresti log odds ratio
// and its standard error, in one series, with a reference line at 0.
PlotData PolytomousLogOddsRatioPlot(const PolytomousDifResults& results, const AnalysisRequest& request,
                                    const VariableDescriptions& variables = {});

// "Conditional Differences": over the ten intervals of the report, one line
// per item of the reference-minus-focal proportion correct (dichotomous) or
// mean item score (polytomous); a "." difference breaks the line.
PlotData DichotomousConditionalDifferencesPlot(const DichotomousDifResults& results,
                                               const AnalysisRequest& request,
                                               const VariableDescriptions& variables = {});
PlotData PolytomousConditionalDifferencesPlot(const PolytomousDifResults& results,
                                              const AnalysisRequest& request,
                                              const VariableDescriptions& variables = {});

// The label of interval j (0..9): its lower and upper bounds as the report
// prints them, "0 to 1".
std::string IntervalLabel(const IntervalBounds& bounds, std::size_t interval);

}  // namespace quarn
