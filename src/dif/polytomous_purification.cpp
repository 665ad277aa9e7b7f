#include "dif/polytomous_purification.h"

#include <string>
#include <utility>
#include <vector>

#include "dif/category_counts.h"
#include "dif/chi_square_p_values.h"

namespace quarn {

std::optional<Message> PurifyPolytomousItems(const DataSet& data, const AnalysisRequest& request,
                                             const Strata& strata, PolytomousDifResults& results) {
  if (request.Dif.Purify && request.Dif.PurifyRule != PurificationRule::ChiSquare) {
    return Message{kAnalysisErrorTitle,
                   "The CDR and ETS flag rules are those of dichotomous items; polytomous items are purified by "
                   "the Mantel chi-square."};
  }
  const std::size_t item_count = request.SelectedItems.size();
  // The statistics and effect sizes of every step, so that the final step's
  // stand whichever step it is.
  std::vector<std::vector<PolytomousItemStatistics>> statistics_of_step;
  std::vector<std::vector<PolytomousEffectSizeRow>> effect_sizes_of_step;
  const MatchedStep step = [&](const MatchingSet& matching,
                               std::size_t step_number) -> std::variant<std::vector<MatchedItemOutcome>, Message> {
    statistics_of_step.resize(step_number + 1);
    effect_sizes_of_step.resize(step_number + 1);
    std::vector<PolytomousItemStatistics>& statistics = statistics_of_step[step_number];
    std::vector<PolytomousEffectSizeRow>& effect_sizes = effect_sizes_of_step[step_number];
    statistics.assign(item_count, {});
    if (request.EffectSizes) effect_sizes.assign(item_count, {});
    const std::optional<Message> refused =
        ForEachMatchedItem(data, request, strata, matching, [&](std::size_t position, const ItemMatching& matched) {
          if (request.EffectSizes) effect_sizes[position].Variable = request.SelectedItems[position];
          if (matched.ItemStrata == nullptr) return std::optional<Message>();
          CategoryCounts counts(*matched.ItemStrata);
          if (std::optional<Message> message =
                  CountItemResponses(data, request, position, *matched.ItemStrata, counts)) {
            return message;
          }
          statistics[position] = ComputePolytomousItemStatistics(counts);
          if (request.EffectSizes) effect_sizes[position].Values = ComputePolytomousEffectSize(counts);
          return std::optional<Message>();
        });
    if (refused) return *refused;
    std::vector<MatchedItemOutcome> outcomes;
    for (const PolytomousItemStatistics& item : statistics) {
      outcomes.push_back({UnroundedStatistic(item.Mantel), item.Mantel, 1.0, false, false});
    }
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

void WritePolytomousPurificationReport(const PolytomousDifResults& results, const AnalysisRequest& request,
                                       OutputSink& sink) {
  const PurificationResults& purification = *results.Purification;
  MatchingReportLayout layout{kPolytomousStatisticsTitle, PolytomousHeadingRow(), {},
                              PolytomousStatisticsEnding(request), "Mantel", {}};
  for (std::size_t k = 0; k < results.FinalStatistics.size(); ++k) {
    layout.FinalRows.push_back(PolytomousItemRow(purification.Items[k], results.FinalStatistics[k]));
  }
  if (!results.FinalEffectSizes.empty()) {
    layout.FinalEffectSizes = WritePolytomousEffectSizes(results.FinalEffectSizes,
                                                         MatchingTitleSuffix(purification.Options));
  }
  WritePurificationReport(purification, layout, sink);
}

}  // namespace quarn
