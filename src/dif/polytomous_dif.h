#pragma once

#include <array>
#include <cstdint>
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
#include "dif/category_counts.h"
#include "dif/effect_sizes.h"
#include "dif/group_scores.h"
#include "dif/purification.h"
#include "numbers/result.h"

namespace quarn {

// Everything the statistics table shows of one polytomous item, each value
// rounded as printed or ".".
struct PolytomousItemStatistics {
  Result Mantel;  // 3 decimals
  Result LaLor;   // "L-A LOR": -ln psi, 3 decimals
  Result LorSe;   // sqrt V, 3 decimals
  Result LorZ;    // printed L-A LOR / printed LOR SE, 3 decimals
  Result CoxB;
  Result CoxSe;
  Result CoxZ;
  // The members of each group counted over the item's categories; exported,
  // not printed.
  std::int64_t NReference = 0;
  std::int64_t NFocal = 0;
};
PolytomousItemStatistics ComputePolytomousItemStatistics(const CategoryCounts& counts);

// The title, the heading row, an item's row and the lines after the
// statistics table (the group values and three empty lines), the same in
// the report and in the blocks of a purified matching sum.
inline constexpr const char* kPolytomousStatisticsTitle = "DIF STATISTICS: POLYTOMOUS ITEMS";
std::vector<Cell> PolytomousHeadingRow();
std::vector<Cell> PolytomousItemRow(std::int32_t item, const PolytomousItemStatistics& statistics);
std::string PolytomousStatisticsEnding(const AnalysisRequest& request);

struct PolytomousDifItem {
  std::int32_t Variable = 0;
  PolytomousItemStatistics Statistics;
  std::array<Result, INTERVAL_COUNT> ConditionalDifferences;
  // The group members and score sums per stratum, for the group curves.
  std::vector<StratumGroupScores> GroupScores;
};

// The results of one polytomous DIF run: the items in list order, the
// stratum intervals, and the group frequencies of each stratum as the last
// item's count table holds them over that item's categories.
struct PolytomousDifResults {
  IntervalBounds Bounds;
  std::vector<PolytomousDifItem> Items;
  StratumGroupFrequencies StratumFrequencies;
  // The purified, anchor or rest-score matching and the p-values, when the
  // request's options ask for them.
  std::optional<PurificationResults> Purification;
  // One row per item when the request asks for effect sizes, else empty.
  std::vector<PolytomousEffectSizeRow> EffectSizes;
  // Where the matching changed: each item's statistics, and its effect sizes
  // when asked for, on its final matching sum, in the order of Items; what
  // the run's answer is. Empty otherwise.
  std::vector<PolytomousItemStatistics> FinalStatistics;
  std::vector<PolytomousEffectSizeRow> FinalEffectSizes;
};

// The statistics of the item at `position` that the run gives as its answer:
// on the final matching sum where the matching changed, else on the sum.
const PolytomousItemStatistics& AnswerStatistics(const PolytomousDifResults& results, std::size_t position);

// Counts and computes every selected item; a counted response outside the
// categories 0..9 ends the run with its message.
std::variant<PolytomousDifResults, Message> ComputePolytomousDif(const DataSet& data,
                                                                 const AnalysisRequest& request,
                                                                 const Strata& strata);

// The four appends of the report: header block, the stratum table when asked
// for, the statistics table with the group values after it, and the
// conditional differences table; then the effect sizes block when asked for
// (on the sum; where the matching changed, the blocks of the purification
// hold it on the final matching), and the blocks of the purification, when
// there is one.
void WritePolytomousDifReport(const PolytomousDifResults& results, const AnalysisRequest& request,
                              const StrataSummary& strata, OutputSink& sink);

}  // namespace quarn
