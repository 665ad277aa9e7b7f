#pragma once

#include "analysis/analysis_request.h"
#include "analysis/output_sink.h"
#include "analysis/strata.h"
#include "dif/logistic_dif.h"

namespace quarn {

// The header block, the stratum table when asked for (the frequencies of the
// last item's tables), the table of the LR and Wald tests and the table of
// the R^2 changes, classes and M3's coefficients with their legends and the
// notes of degenerate items; then the blocks of the purification, when there
// is one.
void WriteLogisticDifReport(const LogisticDifResults& results, const AnalysisRequest& request,
                            const StrataSummary& strata, OutputSink& sink);

}  // namespace quarn
