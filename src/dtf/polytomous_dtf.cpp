#include "dtf/polytomous_dtf.h"

#include <cstdint>

#include "dif/liu_agresti.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

constexpr const char* kDtfTitle = "DTF analysis: Variance estimator for polytomous items";
constexpr const char* kDtfTableTitle = "DTF STATISTICS: POLYTOMOUS ITEMS";

}  // namespace

DtfItemInput PolytomousDtfItemInput(const CategoryCounts& counts) {
  DtfItemInput input;
  const LiuAgrestiValues values = LiuAgrestiEstimate(counts);
  if (values.LogOddsRatio) input.ItemLor = static_cast<float>(RoundHalfEven(*values.LogOddsRatio, 3));
  if (values.Variance) input.ItemLorVariance = static_cast<float>(RoundHalfEven(*values.Variance, 5));
  return input;
}

std::variant<DtfResults, Message> ComputePolytomousDtf(const DataSet& data, const AnalysisRequest& request,
                                                       const Strata& strata) {
  CategoryCounts counts(strata);
  DtfResults results;
  for (std::size_t position = 0; position < request.SelectedItems.size(); ++position) {
    if (std::optional<Message> message = CountItemResponses(data, request, position, strata, counts)) {
      return *message;
    }
    results.Variables.push_back(request.SelectedItems[position]);
    results.Items.push_back(PolytomousDtfItemInput(counts));
  }
  results.Rows = {{"Nu^2", DtfTauSquared(results.Items)}, {"Weighted Nu^2", DtfWeightedTauSquared(results.Items)}};
  results.StratumFrequencies = GroupFrequencies(counts);
  return results;
}

std::optional<Message> RunPolytomousDtf(const DataSet& data, const AnalysisRequest& request,
                                        const Strata& strata, OutputSink& sink) {
  std::variant<DtfResults, Message> computed = ComputePolytomousDtf(data, request, strata);
  if (const Message* message = std::get_if<Message>(&computed)) return *message;
  WriteDtfReport(kDtfTitle, kDtfTableTitle, std::get<DtfResults>(computed), request, strata, sink);
  return std::nullopt;
}

}  // namespace quarn
