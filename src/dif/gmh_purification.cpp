#include "dif/gmh_purification.h"

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quarn {

std::variant<PurificationResults, Message> ComputeGmhPurification(const DataSet& data, const AnalysisRequest& request,
                                                                  const Strata& strata,
                                                                  std::vector<GmhItem>& final_items) {
  if (request.Dif.Purify && request.Dif.PurifyRule != PurificationRule::ChiSquare) {
    return Message{kAnalysisErrorTitle,
                   "The CDR and ETS flag rules are those of one focal group's 2 x 2 tables; several focal groups are "
                   "purified by the GMH statistic."};
  }
  const std::size_t item_count = request.SelectedItems.size();
  // The items of every step, so that the final step's stand whichever step it is.
  std::vector<std::vector<GmhItem>> items_of_step;
  const MatchedStep step = [&](const MatchingSet& matching,
                               std::size_t step_number) -> std::variant<std::vector<MatchedItemOutcome>, Message> {
    items_of_step.resize(step_number + 1);
    std::vector<GmhItem>& items = items_of_step[step_number];
    items.assign(item_count, {});
    // The items on the step's shared sum share its groups, assigned once.
    std::once_flag shared_assigned;
    GmhGroups shared_groups;
    const std::optional<Message> refused =
        ForEachMatchedItem(data, request, strata, matching, [&](std::size_t position, const ItemMatching& matched) {
          const std::int32_t variable = request.SelectedItems[position];
          GmhItem& item = items[position];
          if (matched.ItemStrata == nullptr) {
            item = UnformedGmhItem(variable, request.FocalValues.size());
            return std::optional<Message>();
          }
          const Strata& item_strata = *matched.ItemStrata;
          std::optional<GmhGroups> own_groups;
          if (matched.SharesMatchingSum) {
            std::call_once(shared_assigned, [&] { shared_groups = AssignGmhGroups(request, data, item_strata); });
          } else {
            own_groups = AssignGmhGroups(request, data, item_strata);
          }
          const GmhGroups& groups = own_groups ? *own_groups : shared_groups;
          GroupCategoryCounts counts(static_cast<std::size_t>(item_strata.StratumCount()), groups.GroupCount);
          if (std::optional<Message> message = CountGmhItem(data, variable, groups, counts)) return message;
          item = ComputeGmhItem(variable, counts);
          return std::optional<Message>();
        });
    if (refused) return *refused;
    std::vector<MatchedItemOutcome> outcomes;
    for (const GmhItem& item : items) {
      outcomes.push_back({item.Gmh.Statistic, PrintedValuesOf(item).Gmh,
                          static_cast<double>(item.Gmh.DegreesOfFreedom), false, false});
    }
    return outcomes;
  };
  std::variant<PurificationResults, Message> purified = Purify(request, step);
  if (const PurificationResults* purification = std::get_if<PurificationResults>(&purified)) {
    if (request.Dif.MatchingChanged()) final_items = std::move(items_of_step[purification->FinalStep]);
  }
  return purified;
}

std::variant<GmhResults, Message> ComputeGmhDifWithPurification(const DataSet& data, const AnalysisRequest& request,
                                                                const Strata& strata) {
  std::variant<GmhResults, Message> computed = ComputeGmhDif(data, request, strata);
  GmhResults* results = std::get_if<GmhResults>(&computed);
  if (results == nullptr || !request.Dif.Chosen()) return computed;
  std::variant<PurificationResults, Message> purified =
      ComputeGmhPurification(data, request, strata, results->FinalItems);
  if (Message* message = std::get_if<Message>(&purified)) return std::move(*message);
  results->Purification = std::move(std::get<PurificationResults>(purified));
  return computed;
}

}  // namespace quarn
