#pragma once

#include <cstddef>

#include "analysis/analysis_request.h"
#include "data/data_set.h"
#include "dif/sibtest_dif.h"
#include "graphs/plot_data.h"

namespace quarn {

// "Item SIBTEST Beta": one row per item, its printed beta_uni with a bar of
// 1.96 printed standard errors either side; the items SIBTEST flags (its p,
// adjusted where asked, below alpha) in one series and the others in
// another; a reference line at 0. An item whose beta is "." has no point.
PlotData SibtestBetaPlot(const SibtestResults& results, const AnalysisRequest& request,
                         const VariableDescriptions& variables = {});

// "Corrected Conditional Differences" of the item at `position` of the run:
// over every whole matching score from its lowest to its highest observed
// one, Y*_R(k) - Y*_F(k) at the used scores, and the weighted line of the
// Crossing SIBTEST over the scores it was fitted to, its legend entry naming
// the crossing score the report prints; a reference line at 0.
PlotData SibtestDifferencesPlot(const SibtestResults& results, std::size_t position, const AnalysisRequest& request,
                                const VariableDescriptions& variables = {});

}  // namespace quarn
