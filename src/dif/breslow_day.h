#pragma once

#include "dif/dichotomous_counts.h"
#include "numbers/result.h"

namespace quarn {

// Breslow-Day chi-square (Breslow and Day 1980) for a linear trend of the odds
// ratio over the stratum numbers, with the expected counts fitted under the common odds
// ratio MhAlpha; 3 decimals, or "." when MhAlpha is not formed or the trend
// has no variance.
Result BreslowDayTrend(const DichotomousCounts& counts, float mh_alpha);

}  // namespace quarn
