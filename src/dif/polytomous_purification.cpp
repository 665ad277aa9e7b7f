#include "dif/polytomous_purification.h"

#include <string>
#include <utility>
#include <vector>

#include "dif/category_counts.h"
#include "dif/chi_square_p_values.h"
#include "dif/purified_items.h"

namespace quarn {

namespace {

// An item's statistics and effect sizes on one step's matching sum.
struct MatchedItem {
  PolytomousItemStatistics Statistics;
  PolytomousEffectSizeRow EffectSize;
};

MatchedItemOutcome OutcomeOf(const MatchedItem& item) {
  return {UnroundedStatistic(item.Statistics.Mantel), item.Statistics.Mantel, 1.0, false, false};
}

}  // namespace

std::optional<Message> PurifyPolytomousItems(const DataSet& data, const AnalysisRequest& request,
                                             const Strata& strata, PolytomousDifResults& results) {
  if (request.Dif.Purify && request.Dif.PurifyRule != PurificationRule::ChiSquare) {
    return Message{kAnalysisErrorTitle,
                   "The CDR and ETS flag rules are those of dichotomous items; polytomous items are purified by "
                   "the Mantel chi-square."};
  }
  const auto compute = [&](std::size_t position, const Strata* matched) -> std::variant<MatchedItem, Message> {
    MatchedItem computed{{}, {request.SelectedItems[position], {}}};
    if (matched == nullptr) return computed;
    CategoryCounts counts(*matched);
    if (std::optional<Message> message = CountItemResponses(data, request, position, *matched, counts)) {
      return std::move(*message);
    }
    computed.Statistics = ComputePolytomousItemStatistics(counts);
    if (request.EffectSizes) computed.EffectSize.Values = ComputePolytomousEffectSize(counts);
    return computed;
  };
  std::variant<PurifiedItems<MatchedItem>, Message> purified =
      PurifyItems<MatchedItem>(data, request, strata, compute, OutcomeOf);
  if (Message* message = std::get_if<Message>(&purified)) return std::move(*message);
  PurifiedItems<MatchedItem>& items = std::get<PurifiedItems<MatchedItem>>(purified);
  for (MatchedItem& item : items.FinalItems) {
    results.FinalStatistics.push_back(std::move(item.Statistics));
    if (request.EffectSizes) results.FinalEffectSizes.push_back(item.EffectSize);
  }
  results.Purification = std::move(items.Purification);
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
