#include "dif/matching_score.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "data/parallel_chunks.h"

namespace quarn {

namespace {

std::vector<std::int32_t> ItemsOf(const AnalysisRequest& request, const MatchingSet& matching) {
  std::vector<std::int32_t> items;
  for (std::size_t k = 0; k < request.SelectedItems.size(); ++k) {
    if (matching[k]) items.push_back(request.SelectedItems[k]);
  }
  return items;
}

// Whether the item's own sum is the matching set's: the item is in the set
// and is kept in its own sum, or is not in it and is left out.
bool SharesMatchingSum(const AnalysisRequest& request, const MatchingSet& matching, std::size_t position) {
  return matching[position] != request.Dif.RestScore;
}

// The strata of a sum of items, with the run's item ranges.
std::variant<Strata, Message> StrataOf(const AnalysisRequest& request, const DataSet& data,
                                       const Strata& run_strata, const std::vector<std::int32_t>& items) {
  std::variant<Strata, Message> assigned = AssignStrata(request, data, ItemRange::NotGathered, items);
  if (Strata* strata = std::get_if<Strata>(&assigned)) {
    strata->ItemMin = run_strata.ItemMin;
    strata->ItemMax = run_strata.ItemMax;
  }
  return assigned;
}

}  // namespace

std::vector<std::int32_t> MatchingItemsOf(const AnalysisRequest& request, const MatchingSet& matching,
                                          std::size_t position) {
  MatchingSet own = matching;
  own[position] = !request.Dif.RestScore;
  return ItemsOf(request, own);
}

std::optional<Message> ForEachMatchedItem(
    const DataSet& data, const AnalysisRequest& request, const Strata& run_strata, const MatchingSet& matching,
    const std::function<std::optional<Message>(std::size_t position, const ItemMatching& matching)>& compute) {
  const std::size_t item_count = request.SelectedItems.size();
  const bool all_selected = std::all_of(matching.begin(), matching.end(), [](bool in) { return in; });
  bool any_shares = false;
  for (std::size_t k = 0; k < item_count; ++k) any_shares = any_shares || SharesMatchingSum(request, matching, k);

  std::optional<Strata> shared_strata;
  const Strata* shared = &run_strata;
  if (any_shares && !all_selected) {
    std::variant<Strata, Message> assigned = StrataOf(request, data, run_strata, ItemsOf(request, matching));
    if (const Message* message = std::get_if<Message>(&assigned)) return *message;
    shared_strata = std::move(std::get<Strata>(assigned));
    shared = &*shared_strata;
  }

  // Inside the run of items every own assignment takes one thread.
  AnalysisRequest one_thread = request;
  one_thread.Threads = 1;
  std::vector<std::optional<Message>> refusals(item_count);
  ForEachChunk(item_count, request.Threads, [&](std::size_t first, std::size_t last) {
    for (std::size_t k = first; k < last; ++k) {
      StopIfRequested(request.Stop);
      if (SharesMatchingSum(request, matching, k)) {
        refusals[k] = compute(k, ItemMatching{shared, true});
        continue;
      }
      const std::vector<std::int32_t> own_items = MatchingItemsOf(request, matching, k);
      if (own_items.empty()) {
        refusals[k] = compute(k, ItemMatching{});
        continue;
      }
      std::variant<Strata, Message> own = StrataOf(one_thread, data, run_strata, own_items);
      if (const Message* message = std::get_if<Message>(&own)) {
        refusals[k] = *message;
      } else {
        refusals[k] = compute(k, ItemMatching{&std::get<Strata>(own), false});
      }
    }
  });
  for (const std::optional<Message>& refusal : refusals) {
    if (refusal) return refusal;
  }
  return std::nullopt;
}

}  // namespace quarn
