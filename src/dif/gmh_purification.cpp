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
  const MatchedStep step = [&](const MatchingSet& matching) -> std::variant<std::vector<MatchedItemOutcome>, Message> {
    std::vector<MatchedItemOutcome> outcomes(request.SelectedItems.size());
    std::vector<GmhItem> items(request.SelectedItems.size());
    // The items on the step's shared sum share its groups, assigned once.
    std::once_flag shared_assigned;
    GmhGroups shared_groups;
    const std::optional<Message> refused =
        ForEachMatchedItem(data, request, strata, matching, [&](std::size_t position, const Strata& matched) {
          const bool shares_sum = matching[position] != request.Dif.RestScore;
          std::optional<GmhGroups> own_groups;
          if (shares_sum) {
            std::call_once(shared_assigned, [&] { shared_groups = AssignGmhGroups(request, data, matched); });
          } else {
            own_groups = AssignGmhGroups(request, data, matched);
          }
          const GmhGroups& groups = own_groups ? *own_groups : shared_groups;
          GroupCategoryCounts counts(static_cast<std::size_t>(matched.StratumCount()), groups.GroupCount);
          const std::int32_t variable = request.SelectedItems[position];
          if (std::optional<Message> message = CountGmhItem(data, variable, groups, counts)) return message;
          GmhItem& item = items[position];
          item = ComputeGmhItem(variable, counts);
          MatchedItemOutcome& outcome = outcomes[position];
          outcome.Statistic = item.Gmh.Statistic;
          outcome.PrintedStatistic = PrintedValuesOf(item).Gmh;
          outcome.DegreesOfFreedom = static_cast<double>(item.Gmh.DegreesOfFreedom);
          outcome.Row = GmhItemRow(item);
          return std::optional<Message>();
        });
    if (refused) return *refused;
    final_items = std::move(items);
    return outcomes;
  };
  return Purify(request, step);
}

std::variant<GmhResults, Message> ComputeGmhDifWithPurification(const DataSet& data, const AnalysisRequest& request,
                                                                const Strata& strata) {
  std::variant<GmhResults, Message> computed = ComputeGmhDif(data, request, strata);
  GmhResults* results = std::get_if<GmhResults>(&computed);
  if (results == nullptr || !request.Dif.Chosen()) return computed;
  std::variant<PurificationResults, Message> purified =
      ComputeGmhPurification(data, request, strata, results->PurifiedItems);
  if (Message* message = std::get_if<Message>(&purified)) return std::move(*message);
  results->Purification = std::move(std::get<PurificationResults>(purified));
  return computed;
}

}  // namespace quarn
