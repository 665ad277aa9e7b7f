#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "analysis/analysis_request.h"
#include "analysis/strata.h"
#include "data/data_set.h"
#include "data/message.h"
#include "dif/matching_score.h"
#include "dif/purification.h"

namespace quarn {

// The matching and p-values of a DIF run with its options, and where the
// matching changed each item's results on its final matching sum (empty
// otherwise), in the order of SelectedItems.
template <typename ItemResults>
struct PurifiedItems {
  PurificationResults Purification;
  std::vector<ItemResults> FinalItems;
};

// Runs Purify with every step's items computed on their own matching sums:
// compute(position, strata) gives the results of the item at `position` of
// SelectedItems on those strata, or a refusal; its strata are none where the
// item's own sum holds no item. outcome(results) is what the flag rule reads
// of an item's results. The results of every step are kept until the end, so
// that the final step's stand whichever step that is.
template <typename ItemResults, typename Compute, typename Outcome>
std::variant<PurifiedItems<ItemResults>, Message> PurifyItems(const DataSet& data, const AnalysisRequest& request,
                                                              const Strata& strata, const Compute& compute,
                                                              const Outcome& outcome) {
  const std::size_t item_count = request.SelectedItems.size();
  std::vector<std::vector<std::optional<ItemResults>>> items_of_step;
  const MatchedStep step = [&](const MatchingSet& matching,
                               std::size_t step_number) -> std::variant<std::vector<MatchedItemOutcome>, Message> {
    items_of_step.resize(step_number + 1);
    std::vector<std::optional<ItemResults>>& items = items_of_step[step_number];
    items.assign(item_count, std::nullopt);
    const std::optional<Message> refused =
        ForEachMatchedItem(data, request, strata, matching, [&](std::size_t position, const ItemMatching& matched) {
          std::variant<ItemResults, Message> computed = compute(position, matched.ItemStrata);
          if (Message* message = std::get_if<Message>(&computed)) return std::optional<Message>(std::move(*message));
          items[position] = std::move(std::get<ItemResults>(computed));
          return std::optional<Message>();
        });
    if (refused) return *refused;
    std::vector<MatchedItemOutcome> outcomes;
    for (const std::optional<ItemResults>& item : items) outcomes.push_back(outcome(*item));
    return outcomes;
  };
  std::variant<PurificationResults, Message> purified = Purify(request, step);
  if (Message* message = std::get_if<Message>(&purified)) return std::move(*message);
  PurifiedItems<ItemResults> results{std::move(std::get<PurificationResults>(purified)), {}};
  if (request.Dif.MatchingChanged()) {
    for (std::optional<ItemResults>& item : items_of_step[results.Purification.FinalStep]) {
      results.FinalItems.push_back(std::move(*item));
    }
  }
  return results;
}

}  // namespace quarn
