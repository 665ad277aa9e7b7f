#include "dtf/polytomous_dtf.h"

#include <cstdint>

#include "analysis/parallel_chunks.h"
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
  const std::size_t item_count = request.SelectedItems.size();
  DtfResults results;
  results.Variables = request.SelectedItems;
  results.Items.resize(item_count);
  std::vector<std::optional<Message>> refusals(item_count);
  // Each run of items has a count table of its own; the run that holds the
  // last item keeps its stratum frequencies for the report.
  ForEachChunk(item_count, request.Threads, [&](std::size_t first, std::size_t last) {
    CategoryCounts counts(strata);
    for (std::size_t position = first; position < last; ++position) {
      refusals[position] = CountItemResponses(data, request, position, strata, counts);
      if (refusals[position]) return;
      results.Items[position] = PolytomousDtfItemInput(counts);
    }
    if (last == item_count) results.StratumFrequencies = GroupFrequencies(counts);
  });
  for (const std::optional<Message>& refused : refusals) {
    if (refused) return *refused;
  }
  results.Rows = {{"Nu^2", DtfTauSquared(results.Items)}, {"Weighted Nu^2", DtfWeightedTauSquared(results.Items)}};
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
