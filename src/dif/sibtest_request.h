#pragma once

#include <variant>

#include "analysis/analysis_request.h"
#include "data/message.h"

namespace quarn {

// The checks of every group analysis, then what SIBTEST cannot match on: an
// external stratifying variable, a stratum size other than 1, a flag rule
// other than the chi-square, printed strata (it prints none). The request it
// gives matches each item on its rest score: the studied item is never in
// its own matching score.
std::variant<AnalysisRequest, Message> ValidateSibtestRequest(const AnalysisChoices& choices);

}  // namespace quarn
