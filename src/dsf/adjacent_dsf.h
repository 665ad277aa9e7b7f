#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_request.h"
#include "analysis/output_sink.h"
#include "analysis/strata.h"
#include "data/data_set.h"
#include "data/message.h"
#include "dif/category_counts.h"
#include "dsf/dsf_block.h"
#include "dsf/dsf_run.h"
#include "numbers/result.h"

namespace quarn {

// What the adjacent-categories DSF report shows of one item: a row per pair
// of neighbouring categories, the lower against the upper, and the common
// log odds ratio pooled over every step and stratum (3 decimals).
struct AdjacentDsfItem {
  std::int32_t Variable = 0;
  std::vector<DsfStepRow> Steps;
  Result ItemLevelLor;
};

// A stratum takes part in a step when both groups have members in the
// step's two categories, tested step by step. Over the taking-part
// (stratum, step) tables, in stratum order and step order within a stratum,
//   A_I = sum R_lo F_up / N,  B_I = sum R_up F_lo / N  (doubles),
// and the item-level log odds ratio is -ln psi_I of psi_I = A_I / B_I held
// as a 32-bit float.
AdjacentDsfItem ComputeAdjacentDsfItem(const CategoryCounts& counts, std::int32_t item);
std::string WriteAdjacentDsfBlock(const AdjacentDsfItem& results);

using AdjacentDsfResults = DsfResults<AdjacentDsfItem>;
DsfRun<AdjacentDsfItem> ComputeAdjacentDsf(const DataSet& data, const AnalysisRequest& request, const Strata& strata);
void WriteAdjacentDsfReport(const AdjacentDsfResults& results, const AnalysisRequest& request,
                          const StrataSummary& strata, OutputSink& sink);

}  // namespace quarn
