#pragma once

#include "analysis/analysis_request.h"
#include "analysis/output_sink.h"
#include "analysis/strata.h"
#include "dif/ordinal_dif.h"

namespace quarn {

// The header block, the stratum table when asked for (the group members of
// the last item over its categories), the table of the LR tests with the
// beta change and the table of the pseudo R^2 changes with their legends
// and the notes of degenerate items; then the blocks of the purification,
// when there is one.
void WriteOrdinalDifReport(const OrdinalDifResults& results, const AnalysisRequest& request,
                           const StrataSummary& strata, OutputSink& sink);

}  // namespace quarn
