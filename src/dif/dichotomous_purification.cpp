#include "dif/dichotomous_purification.h"

#include <string>
#include <utility>
#include <vector>

#include "dif/chi_square_p_values.h"
#include "dif/dichotomous_counts.h"

namespace quarn {

namespace {

// What the purification reads of an item's statistics on one step's sums.
MatchedItemOutcome OutcomeOf(const DichotomousItemStatistics& statistics) {
  return {UnroundedStatistic(statistics.MhChi), statistics.MhChi, 1.0, statistics.Cdr == "Flag",
          statistics.Ets == "C"};
}

}  // namespace

std::optional<Message> PurifyDichotomousItems(const DataSet& data, const AnalysisRequest& request,
                                              const Strata& strata, DichotomousDifResults& results) {
  const std::size_t item_count = request.SelectedItems.size();
  // The statistics and effect sizes of every step, so that the final step's
  // stand whichever step it is.
  std::vector<std::vector<DichotomousItemStatistics>> statistics_of_step;
  std::vector<std::vector<DichotomousEffectSizeRow>> effect_sizes_of_step;
  const MatchedStep step = [&](const MatchingSet& matching,
                               std::size_t step_number) -> std::variant<std::vector<MatchedItemOutcome>, Message> {
    statistics_of_step.resize(step_number + 1);
    effect_sizes_of_step.resize(step_number + 1);
    std::vector<DichotomousItemStatistics>& statistics = statistics_of_step[step_number];
    std::vector<DichotomousEffectSizeRow>& effect_sizes = effect_sizes_of_step[step_number];
    statistics.assign(item_count, UnformedDichotomousStatistics());
    if (request.EffectSizes) effect_sizes.assign(item_count, {});
    const std::optional<Message> refused =
        ForEachMatchedItem(data, request, strata, matching, [&](std::size_t position, const ItemMatching& matched) {
          const std::int32_t item = request.SelectedItems[position];
          if (request.EffectSizes) effect_sizes[position].Variable = item;
          if (matched.ItemStrata == nullptr) return std::optional<Message>();
          DichotomousCounts counts = EmptyDichotomousCounts(*matched.ItemStrata);
          CountDichotomousItem(data, item, *matched.ItemStrata, counts);
          statistics[position] = ComputeDichotomousItemStatistics(counts);
          if (request.EffectSizes) effect_sizes[position].Values = ComputeDichotomousEffectSize(counts);
          return std::optional<Message>();
        });
    if (refused) return *refused;
    std::vector<MatchedItemOutcome> outcomes;
    for (const DichotomousItemStatistics& item : statistics) outcomes.push_back(OutcomeOf(item));
    return outcomes;
  };
  std::variant<PurificationResults, Message> purified = Purify(request, step);
  if (Message* message = std::get_if<Message>(&purified)) return std::move(*message);
  PurificationResults& purification = std::get<PurificationResults>(purified);
  if (request.Dif.MatchingChanged()) {
    results.FinalStatistics = std::move(statistics_of_step[purification.FinalStep]);
    results.FinalEffectSizes = std::move(effect_sizes_of_step[purification.FinalStep]);
  }
  results.Purification = std::move(purification);
  return std::nullopt;
}

void WriteDichotomousPurificationReport(const DichotomousDifResults& results, OutputSink& sink) {
  const PurificationResults& purification = *results.Purification;
  MatchingReportLayout layout{kDichotomousStatisticsTitle, DichotomousHeadingRow(), {}, std::string(kCrLf) + kCrLf,
                              "MH CHI", {}};
  for (std::size_t k = 0; k < results.FinalStatistics.size(); ++k) {
    layout.FinalRows.push_back(DichotomousItemRow(purification.Items[k], results.FinalStatistics[k]));
  }
  if (!results.FinalEffectSizes.empty()) {
    layout.FinalEffectSizes = WriteDichotomousEffectSizes(results.FinalEffectSizes,
                                                          MatchingTitleSuffix(purification.Options));
  }
  WritePurificationReport(purification, layout, sink);
}

}  // namespace quarn
