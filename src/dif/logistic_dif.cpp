#include "dif/logistic_dif.h"

#include <utility>

#include "data/parallel_chunks.h"
#include "dif/chi_square_p_values.h"
#include "dif/dichotomous_counts.h"
#include "dif/regression_purification.h"

namespace quarn {

const LogisticItemStatistics& AnswerStatistics(const LogisticDifResults& results, std::size_t position) {
  if (!results.FinalStatistics.empty()) return results.FinalStatistics.at(position);
  return results.Items.at(position).Statistics;
}

namespace {

MatchedItemOutcome OutcomeOf(const LogisticItemStatistics& statistics, const LogisticOptions& options) {
  const ChiSquareCells& chosen = ChosenTest(statistics, options);
  return {UnroundedStatistic(chosen.Statistic), chosen.Statistic, DegreesOfFreedomOf(options.Comparison), false, false};
}

}  // namespace

std::variant<LogisticDifResults, Message> ComputeLogisticDif(const DataSet& data, const AnalysisRequest& request,
                                                             const Strata& strata) {
  const LogisticOptions& options = request.Logistic;
  LogisticDifResults results;
  results.Options = options;
  results.Alpha = request.Dif.AlphaLevel();
  const std::size_t item_count = request.SelectedItems.size();
  results.Items.resize(item_count);
  ForEachChunk(item_count, request.Threads, [&](std::size_t first, std::size_t last) {
    DichotomousCounts counts = EmptyDichotomousCounts(strata);
    for (std::size_t k = first; k < last; ++k) {
      StopIfRequested(request.Stop);
      const std::int32_t item = request.SelectedItems[k];
      CountDichotomousItem(data, item, strata, counts);
      results.Items[k] = {item, ComputeLogisticItem(counts, options, results.Alpha)};
    }
    if (last == item_count) results.StratumFrequencies = GroupFrequencies(counts);
  });
  if (!request.Dif.Chosen()) return results;

  const auto compute = [&](std::size_t position, const Strata* matched) -> std::variant<LogisticItemStatistics, Message> {
    // An item whose own sum holds no item keeps its statistics unformed.
    if (matched == nullptr) return LogisticItemStatistics{};
    DichotomousCounts counts = EmptyDichotomousCounts(*matched);
    CountDichotomousItem(data, request.SelectedItems[position], *matched, counts);
    return ComputeLogisticItem(counts, options, results.Alpha);
  };
  const auto outcome = [&](const LogisticItemStatistics& statistics) { return OutcomeOf(statistics, options); };
  if (request.Dif.Purify && request.Dif.PurifyRule != PurificationRule::ChiSquare) {
    return RegressionFlagRuleRefusal();
  }
  std::variant<PurifiedItems<LogisticItemStatistics>, Message> purified =
      PurifyItems<LogisticItemStatistics>(data, request, strata, compute, outcome);
  if (Message* message = std::get_if<Message>(&purified)) return std::move(*message);
  PurifiedItems<LogisticItemStatistics>& final_matching = std::get<PurifiedItems<LogisticItemStatistics>>(purified);
  results.Purification = std::move(final_matching.Purification);
  results.FinalStatistics = std::move(final_matching.FinalItems);
  return results;
}

}  // namespace quarn
