#include "dif/dichotomous_purification.h"

#include <string>
#include <utility>
#include <vector>

#include "dif/chi_square_p_values.h"
#include "dif/dichotomous_counts.h"
#include "dif/purified_items.h"

namespace quarn {

namespace {

// An item's statistics and effect sizes on one step's matching sum.
struct MatchedItem {
  DichotomousItemStatistics Statistics;
  DichotomousEffectSizeRow EffectSize;
};

// What the purification reads of an item's statistics on one step's sums.
MatchedItemOutcome OutcomeOf(const MatchedItem& item) {
  const DichotomousItemStatistics& statistics = item.Statistics;
  return {UnroundedStatistic(statistics.MhChi), statistics.MhChi, 1.0, statistics.Cdr == "Flag",
          statistics.Ets == "C"};
}

}  // namespace

std::optional<Message> PurifyDichotomousItems(const DataSet& data, const AnalysisRequest& request,
                                              const Strata& strata, DichotomousDifResults& results) {
  const auto compute = [&](std::size_t position, const Strata* matched) -> std::variant<MatchedItem, Message> {
    const std::int32_t item = request.SelectedItems[position];
    MatchedItem computed{UnformedDichotomousStatistics(), {item, {}}};
    if (matched == nullptr) return computed;
    DichotomousCounts counts = EmptyDichotomousCounts(*matched);
    CountDichotomousItem(data, item, *matched, counts);
    computed.Statistics = ComputeDichotomousItemStatistics(counts);
    if (request.EffectSizes) computed.EffectSize.Values = ComputeDichotomousEffectSize(counts);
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

void WriteDichotomousPurificationReport(const DichotomousDifResults& results, OutputSink& sink) {
  const PurificationResults& purification = *results.Purification;
  MatchingReportLayout layout{kDichotomousStatisticsTitle, DichotomousHeadingRow(), {}, std::string(kCrLf) + kCrLf,
                              "MH CHI", {}};
  for (std::size_t k = 0; k < results.FinalStatistics.size(); ++k) {
    layout.FinalRows.push_back(DichotomousItemRow(purification.Items[k], results.FinalStatistics[k]));
  }
  if (!results.FinalEffectSizes.empty()) {
    layout.FinalEffectSizes = WriteDichotomousEffectSizes(results.FinalEffectSizes,
                                                          MatchingTitleSuffix(purification.Options));
  }
  WritePurificationReport(purification, layout, sink);
}

}  // namespace quarn
