#pragma once

#include <variant>

#include "analysis/analysis_request.h"
#include "analysis/strata.h"
#include "data/data_set.h"
#include "data/message.h"
#include "dif/gmh_dif.h"
#include "dif/purification.h"

namespace quarn {

// The items of several focal groups matched as the request's options ask:
// purified, on anchor items or on the rest score, with their p-values. Each
// item's groups are those of its own matching sum's strata; it is flagged by
// its GMH statistic above the chi-square quantile of 1 - alpha with its own
// degrees of freedom. The CDR and ETS rules, which belong to one focal
// group's 2 x 2 tables, are refused. Where the matching changed,
// `final_items` receives the items of the final step.
std::variant<PurificationResults, Message> ComputeGmhPurification(const DataSet& data, const AnalysisRequest& request,
                                                                  const Strata& strata,
                                                                  std::vector<GmhItem>& final_items);

// The run with the purification the request asks for; its matching sums may
// be refused by the strata rules.
std::variant<GmhResults, Message> ComputeGmhDifWithPurification(const DataSet& data, const AnalysisRequest& request,
                                                                const Strata& strata);

}  // namespace quarn
