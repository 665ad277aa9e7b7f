#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "analysis/analysis_request.h"
#include "analysis/logistic_options.h"
#include "analysis/report_frame.h"
#include "analysis/strata.h"
#include "data/data_set.h"
#include "data/message.h"
#include "dif/ordinal_item.h"
#include "dif/purification.h"

namespace quarn {

struct OrdinalItemResult {
  std::int32_t Variable = 0;
  OrdinalItemStatistics Statistics;
};

// The results of an ordinal logistic regression DIF run, as those of the
// binary analysis: the items on the sum, the last item's stratum
// frequencies, the purification where asked for and each item's statistics
// on its final matching sum where the matching changed (empty otherwise).
struct OrdinalDifResults {
  LogisticComparison FlagComparison = LogisticComparison::Both;
  double Alpha = kDefaultAlpha;
  std::vector<OrdinalItemResult> Items;
  StratumGroupFrequencies StratumFrequencies;
  std::optional<PurificationResults> Purification;
  std::vector<OrdinalItemStatistics> FinalStatistics;
};

const OrdinalItemStatistics& AnswerStatistics(const OrdinalDifResults& results, std::size_t position);

// Counts every selected item by group, stratum and category (the strata
// with the items' ranges gathered) and fits its three models, on up to
// request.Threads threads; then the DIF options of the request, each step
// flagging by the likelihood-ratio test of the request's comparison. A
// counted response outside the categories 0..9, a matching sum the strata
// rules refuse and a flag rule that is not this analysis's end the run with
// their message.
std::variant<OrdinalDifResults, Message> ComputeOrdinalDif(const DataSet& data, const AnalysisRequest& request,
                                                           const Strata& strata);

}  // namespace quarn
