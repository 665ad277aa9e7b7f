#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_request.h"
#include "analysis/output_sink.h"
#include "analysis/strata.h"
#include "data/data_set.h"
#include "data/message.h"
#include "dif/dichotomous_counts.h"
#include "numbers/result.h"

namespace quarn {

// The inputs of the DTF estimators for one item: the Mantel-Haenszel log odds
// ratio and its variance, each rounded to 4 decimals and stored as a 32-bit
// float; empty where the common odds ratio cannot be formed.
struct DtfItemInput {
  std::optional<float> ItemLor;
  std::optional<float> ItemLorVariance;
  bool IsValid() const { return ItemLor.has_value() && ItemLorVariance.has_value(); }
};
DtfItemInput DichotomousDtfItemInput(const DichotomousCounts& counts);

// A variance estimator of the DIF effects across the items, with its standard
// error and z (each 3 decimals, or ".").
struct DtfEstimate {
  Result Value;
  Result Se;
  Result Z;
};

// Unweighted: the spread of the log odds ratios around their mean less their
// mean sampling variance, over the valid items.
DtfEstimate DtfTauSquared(const std::vector<DtfItemInput>& items);
// Weighted by the inverse sampling variances; "." throughout when a valid
// item's stored variance is 0, since its weight cannot be formed.
DtfEstimate DtfWeightedTauSquared(const std::vector<DtfItemInput>& items);

struct DtfRow {
  std::string statistic;
  DtfEstimate estimate;
};
// The DTF table: title, heading, one row per estimator, in cells of 15
// characters, and the three empty lines after it.
std::string WriteDtfTable(std::string_view title, const std::vector<DtfRow>& rows);

// The dichotomous DTF analysis: the two estimators over the selected items,
// after the header block and the optional stratum table.
std::optional<Message> RunDichotomousDtf(const DataSet& data, const AnalysisRequest& request,
                                         const Strata& strata, OutputSink& sink);

}  // namespace quarn
