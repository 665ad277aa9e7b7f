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

// The matching and p-values of a regression DIF run with its DIF options,
// and where the matching changed each item's statistics on its final
// matching sum (empty otherwise).
template <typename Statistics>
struct PurifiedStatistics {
  PurificationResults Purification;
  std::vector<Statistics> FinalStatistics;
};

inline Message RegressionFlagRuleRefusal() {
  return Message{kAnalysisErrorTitle,
                 "The CDR and ETS flag rules are those of the Mantel-Haenszel tests of dichotomous items; "
                 "logistic regression DIF is purified by its chosen test."};
}

// Runs Purify with every step's items computed on their own matching sums:
// compute(strata, position) gives an item's statistics or a refusal,
// outcome(statistics) what the flag rule reads of them. An item whose own
// sum holds no item keeps a default Statistics. The CDR and ETS rules are
// refused.
template <typename Statistics, typename Compute, typename Outcome>
std::variant<PurifiedStatistics<Statistics>, Message> PurifyRegressionItems(const DataSet& data,
                                                                            const AnalysisRequest& request,
                                                                            const Strata& strata,
                                                                            const Compute& compute,
                                                                            const Outcome& outcome) {
  if (request.Dif.Purify && request.Dif.PurifyRule != PurificationRule::ChiSquare) {
    return RegressionFlagRuleRefusal();
  }
  const std::size_t item_count = request.SelectedItems.size();
  // The statistics of every step, so that the final step's stand whichever step it is.
  std::vector<std::vector<Statistics>> statistics_of_step;
  const MatchedStep step = [&](const MatchingSet& matching,
                               std::size_t step_number) -> std::variant<std::vector<MatchedItemOutcome>, Message> {
    statistics_of_step.resize(step_number + 1);
    std::vector<Statistics>& statistics = statistics_of_step[step_number];
    statistics.assign(item_count, Statistics{});
    const std::optional<Message> refused =
        ForEachMatchedItem(data, request, strata, matching, [&](std::size_t position, const ItemMatching& matched) {
          if (matched.ItemStrata == nullptr) return std::optional<Message>();
          std::variant<Statistics, Message> computed = compute(*matched.ItemStrata, position);
          if (Message* message = std::get_if<Message>(&computed)) return std::optional<Message>(std::move(*message));
          statistics[position] = std::move(std::get<Statistics>(computed));
          return std::optional<Message>();
        });
    if (refused) return *refused;
    std::vector<MatchedItemOutcome> outcomes;
    for (const Statistics& item : statistics) outcomes.push_back(outcome(item));
    return outcomes;
  };
  std::variant<PurificationResults, Message> purified = Purify(request, step);
  if (Message* message = std::get_if<Message>(&purified)) return std::move(*message);
  PurifiedStatistics<Statistics> results{std::move(std::get<PurificationResults>(purified)), {}};
  if (request.Dif.MatchingChanged()) {
    results.FinalStatistics = std::move(statistics_of_step[results.Purification.FinalStep]);
  }
  return results;
}

}  // namespace quarn
