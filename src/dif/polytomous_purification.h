#pragma once

#include <optional>

#include "analysis/analysis_request.h"
#include "analysis/output_sink.h"
#include "analysis/strata.h"
#include "data/data_set.h"
#include "data/message.h"
#include "dif/polytomous_dif.h"

namespace quarn {

// Matches the polytomous DIF items as the request's options ask (purified,
// on anchor items or on the rest score) and gives the results their
// p-values and, where the matching changed, each item's statistics (and
// effect sizes when asked for) on its final matching sum. Flags by the
// Mantel chi-square; the CDR and ETS rules of 0/1 items are refused. The
// message of a refusal: the rule, a matching sum the strata rules refuse, or
// a response outside the categories.
std::optional<Message> PurifyPolytomousItems(const DataSet& data, const AnalysisRequest& request,
                                             const Strata& strata, PolytomousDifResults& results);

// The blocks after the polytomous DIF report.
void WritePolytomousPurificationReport(const PolytomousDifResults& results, const AnalysisRequest& request,
                                       OutputSink& sink);

}  // namespace quarn
