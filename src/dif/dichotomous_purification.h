#pragma once

#include <optional>

#include "analysis/analysis_request.h"
#include "analysis/output_sink.h"
#include "analysis/strata.h"
#include "data/data_set.h"
#include "data/message.h"
#include "dif/dichotomous_dif.h"

namespace quarn {

// Matches the dichotomous DIF items as the request's options ask (purified,
// on anchor items or on the rest score) and gives the results their
// p-values and, where the matching changed, each item's statistics (and
// effect sizes when asked for) on its final matching sum. Flags by the MH
// chi-square (with its continuity correction), the CDR flag or ETS class C.
// The message of a matching sum that the strata rules refuse.
std::optional<Message> PurifyDichotomousItems(const DataSet& data, const AnalysisRequest& request,
                                              const Strata& strata, DichotomousDifResults& results);

// The blocks after the dichotomous DIF report.
void WriteDichotomousPurificationReport(const DichotomousDifResults& results, OutputSink& sink);

}  // namespace quarn
