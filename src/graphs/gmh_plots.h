#pragma once

#include "analysis/analysis_request.h"
#include "dif/gmh_dif.h"
#include "graphs/plot_data.h"

namespace quarn {

// "Item Log Odds Ratios" of several focal groups: one row per item, one
// series per focal group with the printed log odds ratio of the reference
// group over it (none for a "."), and a reference line at 0.
// Items are named as GraphVariableName does; a focal group's series shows
// the label of its value where the grouping variable has one.
PlotData GmhLogOddsRatioPlot(const GmhResults& results, const AnalysisRequest& request,
                             const VariableDescriptions& variables = {});

}  // namespace quarn
