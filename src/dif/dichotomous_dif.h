#pragma once

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/analysis_request.h"
#include "analysis/output_sink.h"
#include "analysis/report_frame.h"
#include "analysis/strata.h"
#include "data/data_set.h"
#include "data/message.h"
#include "dif/delta_plot.h"
#include "dif/dichotomous_counts.h"
#include "dif/effect_sizes.h"
#include "dif/group_scores.h"
#include "dif/purification.h"
#include "numbers/result.h"

namespace quarn {

// Everything the statistics table shows of one dichotomous item.
struct DichotomousItemStatistics {
  Result MhChi;
  Result MhLor;
  Result LorSe;
  Result LorZ;
  Result Bd;
  std::string Cdr;
  std::string Ets;
  // The members of each group counted in the item's tables (those who
  // answered it with 0 or 1); exported, not printed.
  std::int64_t NReference = 0;
  std::int64_t NFocal = 0;
  // The common odds ratio whose log MH LOR is, as the statistics hold it (a
  // 32-bit float); exported, not printed.
  Result MhAlpha = Result::Missing();
};
DichotomousItemStatistics ComputeDichotomousItemStatistics(const DichotomousCounts& counts);
// The statistics of an item that has no matching score to be counted on:
// every value ".".
DichotomousItemStatistics UnformedDichotomousStatistics();

// The title, the heading row and an item's row of the statistics table, the
// same in the report and in the blocks of a purified matching sum.
inline constexpr const char* kDichotomousStatisticsTitle = "DIF STATISTICS: DICHOTOMOUS ITEMS";
std::vector<Cell> DichotomousHeadingRow();
std::vector<Cell> DichotomousItemRow(std::int32_t item, const DichotomousItemStatistics& statistics);

// The reference-minus-focal difference in proportion correct in each of the
// ten stratum intervals, pooled over the strata of the interval; 2 decimals,
// "." where either group has no member in the interval.
std::array<Result, INTERVAL_COUNT> DichotomousConditionalDifferences(const DichotomousCounts& counts,
                                                                     const IntervalBounds& bounds);

// The results of a dichotomous DIF run, as the report prints them, with
// each item's group members and scores per stratum for its group curves.
struct DichotomousItemResult {
  std::int32_t Variable = 0;
  DichotomousItemStatistics Statistics;
  std::array<Result, INTERVAL_COUNT> Differences;
  std::vector<StratumGroupScores> GroupScores;
};
struct DichotomousDifResults {
  IntervalBounds Bounds;
  std::vector<DichotomousItemResult> Items;  // in the order of SelectedItems
  // The members of each group per stratum who answered the last item with 0 or 1.
  StratumGroupFrequencies StratumFrequencies;
  // The purified, anchor or rest-score matching and the p-values, when the
  // request's options ask for them.
  std::optional<PurificationResults> Purification;
  // One row per item when the request asks for effect sizes, else empty.
  std::vector<DichotomousEffectSizeRow> EffectSizes;
  // Where the matching changed: each item's statistics, and its effect sizes
  // when asked for, on its final matching sum, in the order of Items; what
  // the run's answer is. Empty otherwise.
  std::vector<DichotomousItemStatistics> FinalStatistics;
  std::vector<DichotomousEffectSizeRow> FinalEffectSizes;
  // Angoff's delta plot of the items, with the request's delta plot options.
  DeltaPlotResults DeltaPlot;
};

// The statistics of the item at `position` that the run gives as its answer:
// on the final matching sum where the matching changed, else on the sum.
const DichotomousItemStatistics& AnswerStatistics(const DichotomousDifResults& results, std::size_t position);
DichotomousDifResults ComputeDichotomousDif(const DataSet& data, const AnalysisRequest& request,
                                            const Strata& strata);
// The same with the purification the request asks for; its matching sums
// may be refused by the strata rules.
std::variant<DichotomousDifResults, Message> ComputeDichotomousDifWithPurification(const DataSet& data,
                                                                                   const AnalysisRequest& request,
                                                                                   const Strata& strata);

// The header block, the optional stratum table, the statistics table and the
// conditional differences table, in four appends; then the effect sizes
// block when asked for (on the sum; where the matching changed, the blocks
// of the purification hold it on the final matching), and the blocks of the
// purification, when there is one.
void WriteDichotomousDifReport(const DichotomousDifResults& results, const AnalysisRequest& request,
                               const StrataSummary& strata, OutputSink& sink);

}  // namespace quarn
