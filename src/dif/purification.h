#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/analysis_request.h"
#include "analysis/output_sink.h"
#include "analysis/report_frame.h"
#include "data/message.h"
#include "dif/matching_score.h"
#include "numbers/result.h"

namespace quarn {

// What the purification reads of one item matched on one step's sums; the
// analysis keeps the item's statistics themselves.
struct MatchedItemOutcome {
  std::optional<double> Statistic;  // the chi-square before rounding, none where the table prints "."
  Result PrintedStatistic;          // the chi-square as the statistics table prints it
  double DegreesOfFreedom = 1.0;    // of the chi-square, for its p-value and the flag quantile
  bool CdrFlag = false;
  bool EtsC = false;
};
// Computes every selected item of step `step` (from 0), each on its own sum
// built from the matching set.
using MatchedStep = std::function<std::variant<std::vector<MatchedItemOutcome>, Message>(
    const MatchingSet& matching, std::size_t step)>;

// One pass over the items, by position in SelectedItems.
struct PurificationStep {
  MatchingSet InMatching;
  std::vector<std::optional<double>> Statistic;
  std::vector<Result> PrintedStatistic;
  std::vector<double> DegreesOfFreedom;
  std::vector<std::optional<double>> P;
  std::vector<bool> Flagged;
};

// AllFlagged: a step flagged every item, which would leave the next step's
// matching sum without an item; the step before it stands.
enum class PurificationOutcome { NotPurified, Converged, Cycled, StoppedAtMaximum, AllFlagged };

// The matching of a DIF run beyond today's sum (purified, anchor items or
// rest score) and the p-values of its items. Without purification there is
// one step. The final statistics and the p-value table are those of the
// final step: the last one, or the one before a step that flagged every item.
struct PurificationResults {
  std::vector<std::int32_t> Items;
  DifOptions Options;
  std::vector<PurificationStep> Steps;  // step 0 first
  PurificationOutcome Outcome = PurificationOutcome::NotPurified;
  std::size_t RepeatedStep = 0;  // Cycled: the earlier step whose flags the last step repeats
  std::size_t FinalStep = 0;
  std::vector<std::optional<double>> PAdjusted;  // of the final step's p-values
  std::vector<bool> Flagged;                     // adjusted p below alpha
  // The items whose own matching sum at the final step holds no item: their
  // statistics are ".".
  std::vector<bool> WithoutMatchingItem;

  std::size_t StepsTaken() const { return Steps.size() - 1; }
  const PurificationStep& Final() const { return Steps[FinalStep]; }
};

// The matching set of step 0: the anchor items, or every selected item.
MatchingSet InitialMatchingSet(const AnalysisRequest& request);

// Step 0 on the initial matching set; with purification, the items flagged
// at each step leave the matching set of the next (the studied item stays
// in its own sum) until the flagged items repeat those of the step before
// (converged), repeat an earlier step's (cycled), or the maximum of steps is
// reached. A refusal of any step ends it with its message.
std::variant<PurificationResults, Message> Purify(const AnalysisRequest& request, const MatchedStep& step);

// What the blocks of an analysis take over from its own report, made from
// its results when the report is written.
struct MatchingReportLayout {
  std::string StatisticsTitle;    // "DIF STATISTICS: DICHOTOMOUS ITEMS"
  std::vector<Cell> HeadingRow;   // of the statistics table
  std::vector<std::vector<Cell>> FinalRows;  // each item's row on its final matching sum
  std::string StatisticsEnding;   // the lines after the statistics table
  std::string StatisticName;      // "MH CHI"
  std::string FinalEffectSizes;   // the effect sizes block on the final matching sums, when asked for
};

// What the titles of the blocks on the final matching add to the analysis's
// own, such as ", PURIFIED MATCHING SUM"; empty for the sum of all items.
std::string MatchingTitleSuffix(const DifOptions& options);
// The matching as the graphs name it: "purified matching sum", "anchor
// items", "rest score", ...; "sum of item responses" for the sum of all items.
std::string MatchingName(const DifOptions& options);

// The blocks after the analysis's own report, each in one append: the steps
// and their outcome, the history of the flags, the statistics table on the
// final matching sum with a note for each item whose own sum holds no item,
// the effect sizes on it, its anchor items, and the p-values. Only the blocks
// that the options ask for are written.
void WritePurificationReport(const PurificationResults& results, const MatchingReportLayout& layout,
                             OutputSink& sink);

}  // namespace quarn
