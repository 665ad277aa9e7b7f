#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "analysis/analysis_request.h"
#include "analysis/strata.h"
#include "data/data_set.h"
#include "data/message.h"
#include "dif/purification.h"
#include "analysis/sibtest_options.h"
#include "dif/sibtest_statistics.h"
#include "numbers/result.h"

namespace quarn {

// Why an item's SIBTEST statistics cannot be formed.
enum class SibtestUnformed {
  None,
  NoMatchingItem,          // its rest score holds no item
  NoItemVariance,          // its score is the same for every case
  FewUsedScores,           // fewer than kSibtestLeastUsedScores used scores
  NoRegressionCorrection,  // coefficient alpha of a group is 0 or cannot be formed
};
inline constexpr std::int64_t kSibtestLeastUsedScores = 3;
// The decimals of the p-values the report prints.
inline constexpr int kSibtestPDecimals = 6;

// Everything the report, the export and the graphs show of one item, rounded
// as the report prints it (each value keeps its unrounded one): beta_uni
// (reference minus focal, positive where the item favours the reference
// group), its standard error, the chi-square (beta / SE)^2 with 1 df and its
// p; the Crossing SIBTEST's |beta_cross|, chi-square, df and p, the crossing
// score and, when asked for, the randomization p; "." for each where the
// statistics cannot be formed.
struct SibtestItemStatistics {
  std::int64_t NReference = 0;  // the cases of each group counted for the item
  std::int64_t NFocal = 0;
  Result BetaUni;
  Result BetaUniSe;
  Result SibtestChi;
  Result SibtestP;
  Result BetaCross;
  Result CrossingChi;
  Result CrossingDf;
  Result CrossingP;
  Result CrossingScore;
  Result RandomizationP;
  std::int64_t ScoresUsed = 0;
  std::int64_t CasesUsed = 0;  // the cases of both groups at the used scores
  SibtestUnformed Unformed = SibtestUnformed::None;
  // With NoRegressionCorrection: the group (FOCAL_GROUP or REFERENCE_GROUP) whose alpha fails.
  std::int32_t GroupWithoutCorrection = FOCAL_GROUP;
};

// One studied item on its final matching: the groups' matching scores, every
// observed matching score (ascending) with its conditional statistics, the
// crossing line and the statistics.
struct SibtestItemResult {
  std::int32_t Variable = 0;
  std::size_t MatchingItems = 0;
  std::array<GroupMatching, 2> Groups;  // by group code
  std::vector<SibtestScore> Scores;
  CrossingLine Line;
  SibtestItemStatistics Statistics;
};

// The share of an item's cases that its used scores hold, in percent; "."
// without a case.
Result UsedCasesPercent(const SibtestItemStatistics& statistics);

// Fills the used scores, their weights and corrected means, the crossing
// line and the statistics of an item whose score table (counts, means and
// variances), groups and number of matching items are set.
void ComputeSibtestItem(SibtestItemResult& item, const SibtestOptions& options);

// The results of a SIBTEST run: each item on its rest score of the final
// step's matching set, in the order of SelectedItems, and the purification
// that found it (one step without --purify), whose p-values are SIBTEST's.
struct SibtestResults {
  SibtestOptions Options;
  std::vector<SibtestItemResult> Items;
  PurificationResults Purification;
};

// SIBTEST, Crossing SIBTEST and poly-SIBTEST of every selected item, each
// matched on the rest score of the matching set (all selected items, the
// anchor items, or the purified set, as the request's options ask), with the
// request's SIBTEST options; a case takes part in an item when it is a
// member of either group, has every matching item and has the item, whose
// response must be a category 0..9 (else the run stops with the message of
// the polytomous analyses). The request is one ValidateSibtestRequest gave.
// With Permutations the final items get their randomization p on up to
// request.Threads threads, the same on any number of them.
std::variant<SibtestResults, Message> ComputeSibtest(const DataSet& data, const AnalysisRequest& request,
                                                     const Strata& strata);

}  // namespace quarn
