#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "analysis/analysis_request.h"
#include "data/data_set.h"

namespace quarn::bench {

// Times the whole run of one analysis as OK starts it (the request check,
// the strata, the analysis and its report) and checks the report of the
// first run against its recorded digest.
void TimeWholeRun(benchmark::State& state, const char* analysis, const DataSet& data,
                  const AnalysisChoices& choices, std::uint64_t expected_digest);

}  // namespace quarn::bench
