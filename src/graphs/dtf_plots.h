#pragma once

#include <string_view>

#include "analysis/analysis_request.h"
#include "dtf/dtf_report.h"
#include "graphs/plot_data.h"

namespace quarn {

// "DTF": one row per item with its log odds ratio as the DTF estimators took
// it and a bar of 1.96 standard errors (the square root of its variance)
// either side; a solid line at the items' mean log odds ratio and dashed
// lines one DTF standard deviation (the square root of the printed variance
// estimate, where it is positive) either side of it: the band in which the
// items' true DIF effects spread. `estimator` names that estimate ("Tau^2"
// or "Nu^2"), `statistic` the log odds ratio.
PlotData DtfPlot(std::string_view statistic, std::string_view estimator, const DtfResults& results,
                 const AnalysisRequest& request, const VariableDescriptions& variables = {});

}  // namespace quarn
