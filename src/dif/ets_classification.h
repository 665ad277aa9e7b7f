#pragma once

#include <string>

#include "numbers/result.h"

namespace quarn {

// The combined decision rule (Penfield 2003): "Flag" when "MH CHI" (4
// decimals) or "BD" (3 decimals) exceeds 5.02, "OK" when neither does, "."
// when either is ".".
std::string CombinedDecisionRule(const Result& mh_chi, const Result& bd);

// The ETS category "A", "B" or "C" (Zieky 1993) from the size and
// significance of the printed log odds ratio (4 decimals), or "." when it
// cannot be formed.
std::string EtsCategory(const Result& mh_chi, const Result& mh_lor, const Result& lor_se);

}  // namespace quarn
