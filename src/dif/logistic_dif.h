#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "analysis/analysis_request.h"
#include "analysis/logistic_options.h"
#include "analysis/output_sink.h"
#include "analysis/report_frame.h"
#include "analysis/strata.h"
#include "data/data_set.h"
#include "data/message.h"
#include "dif/logistic_item.h"
#include "dif/purification.h"

namespace quarn {

struct LogisticItemResult {
  std::int32_t Variable = 0;
  LogisticItemStatistics Statistics;
};

// The results of a logistic regression DIF run: the items in list order on
// the sum, the stratum frequencies of the last item's tables, and where the
// request's options ask for them the matching and p-values of the
// purification and, where the matching changed, each item's statistics on
// its final matching sum (the run's answer; empty otherwise).
struct LogisticDifResults {
  LogisticOptions Options;
  double Alpha = kDefaultAlpha;
  std::vector<LogisticItemResult> Items;
  StratumGroupFrequencies StratumFrequencies;
  std::optional<PurificationResults> Purification;
  std::vector<LogisticItemStatistics> FinalStatistics;
};

// The statistics of the item at `position` that the run gives as its answer.
const LogisticItemStatistics& AnswerStatistics(const LogisticDifResults& results, std::size_t position);

// Counts every selected item's 2 x 2 tables in one pass over the cases and
// fits its three models, on up to request.Threads threads; then, where the
// request's DIF options ask for them, purification, anchor items, the rest
// score and the adjusted p-values, each step flagging by the request's
// chosen test and comparison.
// The message of a matching sum that the strata rules refuse, or of a flag
// rule that is not this analysis's.
std::variant<LogisticDifResults, Message> ComputeLogisticDif(const DataSet& data, const AnalysisRequest& request,
                                                             const Strata& strata);

}  // namespace quarn
