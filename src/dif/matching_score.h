#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/analysis_request.h"
#include "analysis/strata.h"
#include "data/data_set.h"
#include "data/message.h"

namespace quarn {

// The items of one step's matching sum, by position in SelectedItems: the
// purified set, the anchor items, or all selected items.
using MatchingSet = std::vector<bool>;

// The items whose sum the item at `position` of SelectedItems is matched
// on, in list order: the matching set with the item itself added (so that it
// is always in its own sum), or left out for the rest score.
std::vector<std::int32_t> MatchingItemsOf(const AnalysisRequest& request, const MatchingSet& matching,
                                          std::size_t position);

// The strata an item is counted on at one step: those of the step's shared
// matching sum, the same object for every item that shares it, or those of
// its own sum; none where its own sum holds no item (a rest score of no item).
struct ItemMatching {
  const Strata* ItemStrata = nullptr;
  bool SharesMatchingSum = false;
};

// Gives every selected item the strata of its own matching sum and hands
// them to compute(position, matching), on up to request.Threads threads.
// Items whose sum is the matching set itself share one assignment; the sum
// of all selected items is the run's own strata. The strata keep the run's
// item ranges. Returns the first refusal in item order, of the strata rules
// or of compute.
std::optional<Message> ForEachMatchedItem(
    const DataSet& data, const AnalysisRequest& request, const Strata& run_strata, const MatchingSet& matching,
    const std::function<std::optional<Message>(std::size_t position, const ItemMatching& matching)>& compute);

}  // namespace quarn
