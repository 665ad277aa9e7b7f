/*
 * Runs the ordinal analysis over the selected items, in one or two passes. The first counts and
 * fits each item on the given strata; the second, for requests with DIF options chosen, hands
 * PurifyItems one callback that refits an item on a new matching and one that reduces its
 * statistics to the test used for flagging. A refusal in either pass replaces the whole result, so
 * a caller gets no partly filled one.
 */
#include "dif/ordinal_dif.h"

#include <utility>

#include "dif/category_counts.h"
#include "dif/chi_square_p_values.h"
#include "dif/regression_purification.h"

namespace quarn {

// The returned reference points into results and lives no longer than it does. A position out of
// range throws, as at() is used for both lists.
const OrdinalItemStatistics& AnswerStatistics(const OrdinalDifResults& results, std::size_t position) {
  if (!results.FinalStatistics.empty()) return results.FinalStatistics.at(position);
  return results.Items.at(position).Statistics;
}

std::variant<OrdinalDifResults, Message> ComputeOrdinalDif(const DataSet& data, const AnalysisRequest& request,
                                                           const Strata& strata) {
  const LogisticOptions& options = request.Logistic;
  OrdinalDifResults results;
  results.FlagComparison = options.Comparison;
  results.Alpha = request.Dif.AlphaLevel();
  const std::size_t item_count = request.SelectedItems.size();
  // Sized beforehand so that each item is stored by its position, whatever order the items are
  // finished in.
  results.Items.resize(item_count);
  const std::optional<ItemRefusal> refused =
      ForEachCountedItem(data, request, strata, [&](std::size_t position, const CategoryCounts& counts) {
        results.Items[position] = {request.SelectedItems[position],
                                   ComputeOrdinalItem(counts, options.Comparison, results.Alpha)};
        // Chosen by position and not by finishing order, so a single call writes the frequencies.
        if (position + 1 == item_count) results.StratumFrequencies = GroupFrequencies(counts);
      });
  if (refused) return refused->Refusal;
  if (!request.Dif.Chosen()) return results;

  const auto compute = [&](std::size_t position, const Strata* matched) -> std::variant<OrdinalItemStatistics, Message> {
    // An item whose own sum holds no item keeps its statistics unformed.
    if (matched == nullptr) return OrdinalItemStatistics{};
    CategoryCounts counts(*matched);
    if (std::optional<Message> message = CountItemResponses(data, request, position, *matched, counts)) return *message;
    return ComputeOrdinalItem(counts, options.Comparison, results.Alpha);
  };
  const auto outcome = [&](const OrdinalItemStatistics& statistics) {
    const ChiSquareCells& chosen = statistics.LrOf(options.Comparison);
    return MatchedItemOutcome{UnroundedStatistic(chosen.Statistic), chosen.Statistic,
                              DegreesOfFreedomOf(options.Comparison), false, false};
  };
  // Checked after the first pass and only with purification on; without it the rule is not looked
  // at.
  if (request.Dif.Purify && request.Dif.PurifyRule != PurificationRule::ChiSquare) {
    return RegressionFlagRuleRefusal();
  }
  std::variant<PurifiedItems<OrdinalItemStatistics>, Message> purified =
      PurifyItems<OrdinalItemStatistics>(data, request, strata, compute, outcome);
  if (Message* message = std::get_if<Message>(&purified)) return std::move(*message);
  PurifiedItems<OrdinalItemStatistics>& final_matching = std::get<PurifiedItems<OrdinalItemStatistics>>(purified);
  results.Purification = std::move(final_matching.Purification);
  results.FinalStatistics = std::move(final_matching.FinalItems);
  return results;
}

}  // namespace quarn
