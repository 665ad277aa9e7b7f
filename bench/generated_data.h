#pragma once

#include <cstdint>

#include "analysis/analysis_request.h"
#include "data/data_set.h"

namespace quarn::bench {

// The data sets of the benchmarks, each made once by the data generator
// (the same bytes as quarn-generate writes with the settings named), written
// to the temporary folder and imported as the button imports it.

// quarn-generate --cases 1000000 --items 50 --seed 3: fifty 0/1 items in
// Var 1..50, the group in Var 51 (0 reference, 1 focal), an external
// stratifier in Var 52. The file is the 106 MB one of the import benchmark.
inline constexpr std::int32_t kDichotomousItems = 50;
const DataSet& MillionDichotomousCases();

// quarn-generate --cases 1000000 --items 20 --kind polytomous --categories 5
// --seed 4: twenty items scored 0..4 in Var 1..20, the group in Var 21, an
// external stratifier in Var 22.
inline constexpr std::int32_t kPolytomousItems = 20;
const DataSet& MillionPolytomousCases();

// Items 1..items checked, the group in the variable after them with
// reference "0" and focal "1", matched on the sum, strata printed.
AnalysisChoices AllItemsByGroup(std::int32_t items, std::int32_t threads);

}  // namespace quarn::bench
