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

// What the cumulative DSF report shows of one item: a row per cut point of
// the responses at or below it against those above it, and the item's
// Liu-Agresti log odds ratio with its standard error (3 decimals each).
struct CumulativeDsfItem {
  std::int32_t Variable = 0;
  std::vector<DsfStepRow> Steps;
  Result LiuAgrestiLor;
  Result LorSe;
};

// The step tables of a cut point come from the strata that hold members of
// both groups over all the item's categories; the same strata take part in
// every step.
CumulativeDsfItem ComputeCumulativeDsfItem(const CategoryCounts& counts, std::int32_t item);
std::string WriteCumulativeDsfBlock(const CumulativeDsfItem& results);

using CumulativeDsfResults = DsfResults<CumulativeDsfItem>;
DsfRun<CumulativeDsfItem> ComputeCumulativeDsf(const DataSet& data, const AnalysisRequest& request, const Strata& strata);
void WriteCumulativeDsfReport(const CumulativeDsfResults& results, const AnalysisRequest& request,
                          const StrataSummary& strata, OutputSink& sink);

}  // namespace quarn
