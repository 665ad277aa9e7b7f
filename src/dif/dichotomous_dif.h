#pragma once

#include <array>
#include <optional>
#include <string>

#include "analysis/analysis_request.h"
#include "analysis/output_sink.h"
#include "analysis/report_frame.h"
#include "analysis/strata.h"
#include "data/data_set.h"
#include "data/message.h"
#include "dif/dichotomous_counts.h"
#include "numbers/result.h"

namespace quarn {

// Everything the statistics table shows of one dichotomous item.
struct DichotomousItemStatistics {
  Result MhChi;
  Result MhLor;
  Result LorSe;
  Result LorZ;
  Result Bd;
  std::string Cdr;
  std::string Ets;
};
DichotomousItemStatistics ComputeDichotomousItemStatistics(const DichotomousCounts& counts);

// The reference-minus-focal difference in proportion correct in each of the
// ten stratum intervals, pooled over the strata of the interval; 2 decimals,
// "." where either group has no member in the interval.
std::array<Result, INTERVAL_COUNT> DichotomousConditionalDifferences(const DichotomousCounts& counts,
                                                                     const IntervalBounds& bounds);

// The dichotomous DIF analysis: per item the Mantel-Haenszel statistics, the
// Breslow-Day trend, CDR, ETS and the conditional differences, then the
// header block, the optional stratum table, the statistics table and the
// conditional differences table.
std::optional<Message> RunDichotomousDif(const DataSet& data, const AnalysisRequest& request,
                                         const Strata& strata, OutputSink& sink);

}  // namespace quarn
