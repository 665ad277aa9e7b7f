#include "dtf/dichotomous_dtf.h"

#include <cstdint>

#include "dif/mantel_haenszel.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

constexpr const char* kDtfTitle = "DTF analysis: Variance estimator for dichotomous items";
constexpr const char* kDtfTableTitle = "DTF STATISTICS: DICHOTOMOUS ITEMS";

}  // namespace

DtfItemInput DichotomousDtfItemInput(const DichotomousCounts& counts) {
  DtfItemInput input;
  const MhOddsRatio odds_ratio = MhLogOddsRatio(counts);
  if (!odds_ratio.MhLor.IsMissing()) input.ItemLor = static_cast<float>(odds_ratio.MhLor.Value());
  const MhLorError error = MhLorStandardError(counts, odds_ratio.MhAlpha);
  if (error.MhLorVariance) {
    input.ItemLorVariance = static_cast<float>(RoundHalfEven(*error.MhLorVariance, 4));
  }
  return input;
}

DtfResults ComputeDichotomousDtf(const DataSet& data, const AnalysisRequest& request, const Strata& strata) {
  DichotomousCounts counts = EmptyDichotomousCounts(strata);
  DtfResults results;
  for (const std::int32_t item : request.SelectedItems) {
    CountDichotomousItem(data, item, strata, counts);
    results.Variables.push_back(item);
    results.Items.push_back(DichotomousDtfItemInput(counts));
  }
  results.Rows = {{"Tau^2", DtfTauSquared(results.Items)},
                  {"Weighted Tau^2", DtfWeightedTauSquared(results.Items)}};
  results.StratumFrequencies = GroupFrequencies(counts);
  return results;
}

std::optional<Message> RunDichotomousDtf(const DataSet& data, const AnalysisRequest& request,
                                         const Strata& strata, OutputSink& sink) {
  WriteDtfReport(kDtfTitle, kDtfTableTitle, ComputeDichotomousDtf(data, request, strata), request, strata,
                 sink);
  return std::nullopt;
}

}  // namespace quarn
