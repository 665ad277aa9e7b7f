#pragma once

#include <vector>

#include "analysis/analysis_request.h"
#include "analysis/output_sink.h"
#include "analysis/report_frame.h"
#include "analysis/strata.h"
#include "dif/sibtest_dif.h"

namespace quarn {

inline constexpr const char* kSibtestReportTitle = "DIF analysis: SIBTEST, Crossing SIBTEST and poly-SIBTEST";

// The heading row and an item's row of the SIBTEST statistics table.
std::vector<Cell> SibtestHeadingRow();
std::vector<Cell> SibtestItemRow(const SibtestItemResult& item);

// The header block, the settings of the run, then the blocks of the
// matching: with purification its steps and history, the SIBTEST and the
// Crossing SIBTEST tables on the final rest scores with a note for each item
// whose statistics cannot be formed or whose used scores hold less than half
// of its cases, the anchor items where there are some, and the p-values.
void WriteSibtestReport(const SibtestResults& results, const AnalysisRequest& request, const StrataSummary& strata,
                        OutputSink& sink);

}  // namespace quarn
