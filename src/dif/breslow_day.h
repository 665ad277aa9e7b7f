#pragma once

#include <string>

#include "dif/dichotomous_counts.h"
#include "numbers/result.h"

namespace quarn {

// Breslow-Day chi-square for a linear trend of the odds ratio over the
// stratum numbers, with the expected counts fitted under the common odds
// ratio MhAlpha; 3 decimals, or "." when MhAlpha is not formed or the trend
// has no variance.
Result BreslowDayTrend(const DichotomousCounts& counts, float mh_alpha);

// "Flag" when "MH CHI" or "BD" exceeds 5.02, "OK" when neither does, "."
// when either is ".".
std::string CombinedDecisionRule(const Result& mh_chi, const Result& bd);

// The ETS category "A", "B" or "C" from the size and significance of the log
// odds ratio, or "." when it cannot be formed.
std::string EtsCategory(const Result& mh_chi, const Result& mh_lor, const Result& lor_se);

}  // namespace quarn
