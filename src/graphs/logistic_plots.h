#pragma once

#include <cstddef>
#include <cstdint>

#include "analysis/analysis_request.h"
#include "data/data_set.h"
#include "dif/logistic_dif.h"
#include "dif/ordinal_dif.h"
#include "graphs/plot_data.h"

namespace quarn {

// "R2 Change": one row per item, the Nagelkerke R^2 change of both as the
// report's last table prints it (on the final matching where it changed),
// one series per Jodoin-Gierl class (with the marks of the ETS classes) and
// the items whose class is "." though their change is a number; reference
// lines at the boundaries of both rule sets. For ordinal items the change
// of 1 against 3 in one series, with the same lines.
PlotData LogisticR2ChangePlot(const LogisticDifResults& results, const AnalysisRequest& request,
                              const VariableDescriptions& variables = {});
PlotData OrdinalR2ChangePlot(const OrdinalDifResults& results, const AnalysisRequest& request,
                             const VariableDescriptions& variables = {});

// "Fitted Curves": the item at `position` of SelectedItems, one line per
// group of M3's fitted probability of a 1 (ordinal items: its fitted mean
// item score) over the strata of the scores its models saw, on the final
// matching where it changed; no point where M3 did not converge.
PlotData LogisticCurvesPlot(const LogisticDifResults& results, std::size_t position, const AnalysisRequest& request,
                            const VariableDescriptions& variables = {});
PlotData OrdinalCurvesPlot(const OrdinalDifResults& results, std::size_t position, const AnalysisRequest& request,
                           const VariableDescriptions& variables = {});

}  // namespace quarn
