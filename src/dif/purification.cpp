#include "dif/purification.h"

#include <algorithm>

#include "dif/chi_square_p_values.h"
#include "dif/p_value_adjustment.h"
#include "numbers/number_format.h"
#include "numbers/p_values.h"

namespace quarn {

namespace {

constexpr std::size_t kHistoryItemsPerPanel = 10;
constexpr std::size_t kHistoryKeep = 6;
constexpr std::size_t kHistoryWidth = 7;
constexpr std::size_t kPValueKeep = 13;
constexpr std::size_t kPValueWidth = 14;
constexpr std::size_t kAnchorNamesPerLine = 8;
constexpr std::size_t kAnchorKeep = 9;
constexpr std::size_t kAnchorWidth = 10;

double FlagQuantile(const DifOptions& options, double degrees_of_freedom) {
  return ChiSquareQuantile(1.0 - options.AlphaLevel(), degrees_of_freedom);
}

bool Below(const std::optional<double>& p, double alpha) { return p && *p < alpha; }

std::vector<bool> FlagsOf(const std::vector<MatchedItemOutcome>& outcomes, const std::vector<std::optional<double>>& p,
                          const DifOptions& options) {
  std::vector<bool> flagged(outcomes.size(), false);
  const double alpha = options.AlphaLevel();
  const std::vector<std::optional<double>> adjusted =
      options.AdjustEachStep ? AdjustPValues(p, options.PAdjust) : p;
  for (std::size_t k = 0; k < outcomes.size(); ++k) {
    const MatchedItemOutcome& item = outcomes[k];
    switch (options.PurifyRule) {
      case PurificationRule::ChiSquare:
        flagged[k] = options.AdjustEachStep
                         ? Below(adjusted[k], alpha)
                         : item.Statistic && *item.Statistic > FlagQuantile(options, item.DegreesOfFreedom);
        break;
      case PurificationRule::Cdr:
        flagged[k] = item.CdrFlag;
        break;
      case PurificationRule::EtsC:
        flagged[k] = item.EtsC;
        break;
    }
  }
  return flagged;
}

PurificationStep StepOf(const MatchingSet& matching, const std::vector<MatchedItemOutcome>& outcomes,
                        const DifOptions& options) {
  PurificationStep step;
  step.InMatching = matching;
  for (const MatchedItemOutcome& item : outcomes) {
    step.Statistic.push_back(item.Statistic);
    step.PrintedStatistic.push_back(item.PrintedStatistic);
    step.DegreesOfFreedom.push_back(item.DegreesOfFreedom);
    step.P.push_back(ChiSquarePValue(item.Statistic, item.DegreesOfFreedom));
  }
  step.Flagged = FlagsOf(outcomes, step.P, options);
  return step;
}

MatchingSet Unflagged(const std::vector<bool>& flagged) {
  MatchingSet matching(flagged.size());
  for (std::size_t k = 0; k < flagged.size(); ++k) matching[k] = !flagged[k];
  return matching;
}

}  // namespace

MatchingSet InitialMatchingSet(const AnalysisRequest& request) {
  const std::vector<std::int32_t>& anchors = request.Dif.AnchorItems;
  MatchingSet matching(request.SelectedItems.size(), anchors.empty());
  for (std::size_t k = 0; k < request.SelectedItems.size(); ++k) {
    if (std::find(anchors.begin(), anchors.end(), request.SelectedItems[k]) != anchors.end()) matching[k] = true;
  }
  return matching;
}

std::variant<PurificationResults, Message> Purify(const AnalysisRequest& request, const MatchedStep& step) {
  PurificationResults results;
  results.Items = request.SelectedItems;
  results.Options = request.Dif;
  const DifOptions& options = request.Dif;
  const auto all = [](const std::vector<bool>& flags) { return std::all_of(flags.begin(), flags.end(), std::identity()); };
  const auto none = [](const std::vector<bool>& flags) { return std::none_of(flags.begin(), flags.end(), std::identity()); };

  MatchingSet matching = InitialMatchingSet(request);
  for (std::int32_t pass = 0;; ++pass) {
    std::variant<std::vector<MatchedItemOutcome>, Message> computed = step(matching, results.Steps.size());
    if (const Message* message = std::get_if<Message>(&computed)) return *message;
    results.Steps.push_back(StepOf(matching, std::get<std::vector<MatchedItemOutcome>>(computed), options));
    results.FinalStep = results.Steps.size() - 1;
    if (!options.Purify) break;

    const std::vector<bool>& flagged = results.Steps.back().Flagged;
    const std::size_t last = results.Steps.size() - 1;
    // No flagged item at step 0 leaves the sum as it is: nothing to purify.
    if ((last == 0 && none(flagged)) || (last > 0 && flagged == results.Steps[last - 1].Flagged)) {
      results.Outcome = PurificationOutcome::Converged;
      break;
    }
    const auto repeated = std::find_if(results.Steps.begin(), results.Steps.begin() + static_cast<std::ptrdiff_t>(last),
                                       [&](const PurificationStep& earlier) { return earlier.Flagged == flagged; });
    if (last > 0 && repeated != results.Steps.begin() + static_cast<std::ptrdiff_t>(last)) {
      results.Outcome = PurificationOutcome::Cycled;
      results.RepeatedStep = static_cast<std::size_t>(repeated - results.Steps.begin());
      break;
    }
    // Every item flagged leaves nothing to match on: the step before stands,
    // as its flags were the last that left a matching item.
    if (all(flagged)) {
      results.Outcome = PurificationOutcome::AllFlagged;
      results.FinalStep = last == 0 ? 0 : last - 1;
      break;
    }
    if (pass == options.PurifyMaxSteps) {
      results.Outcome = PurificationOutcome::StoppedAtMaximum;
      break;
    }
    matching = Unflagged(flagged);
  }

  const PurificationStep& final_step = results.Final();
  results.PAdjusted = AdjustPValues(final_step.P, options.PAdjust);
  for (const std::optional<double>& adjusted : results.PAdjusted) {
    results.Flagged.push_back(Below(adjusted, options.AlphaLevel()));
  }
  for (std::size_t k = 0; k < results.Items.size(); ++k) {
    results.WithoutMatchingItem.push_back(MatchingItemsOf(request, final_step.InMatching, k).empty());
  }
  return results;
}

namespace {

std::string Rule(std::size_t width) { return std::string(width, '-') + kCrLf; }

std::string MethodTitle(PAdjustMethod method) {
  switch (method) {
    case PAdjustMethod::None: return "none";
    case PAdjustMethod::Bonferroni: return "Bonferroni";
    case PAdjustMethod::Holm: return "Holm";
    case PAdjustMethod::Hochberg: return "Hochberg";
    case PAdjustMethod::Hommel: return "Hommel";
    case PAdjustMethod::BenjaminiHochberg: return "Benjamini-Hochberg";
    case PAdjustMethod::BenjaminiYekutieli: return "Benjamini-Yekutieli";
  }
  return "none";
}

std::string AlphaText(const DifOptions& options) { return FormatNumber(options.AlphaLevel()); }

// The degrees of freedom every step gave every item with a statistic (all
// items when none has one), when they are one number: 1 for the 2 x 2 and
// Mantel tables; the statistics of several focal groups may differ by item.
std::optional<double> CommonDegreesOfFreedom(const PurificationResults& results) {
  std::optional<double> common;
  bool differ = false;
  const auto meet = [&](double df) {
    if (!common) common = df;
    differ = differ || *common != df;
  };
  for (const PurificationStep& step : results.Steps) {
    for (std::size_t k = 0; k < step.DegreesOfFreedom.size(); ++k) {
      if (step.Statistic[k]) meet(step.DegreesOfFreedom[k]);
    }
  }
  if (!common) {
    for (const PurificationStep& step : results.Steps) {
      for (const double df : step.DegreesOfFreedom) meet(df);
    }
  }
  if (differ) return std::nullopt;
  return common.value_or(1.0);
}

std::string DegreesOfFreedomText(double df) { return std::to_string(static_cast<std::int64_t>(df)) + " df"; }

Result PValueResult(const std::optional<double>& p) { return p ? RoundedPValue(*p) : Result::Missing(); }

std::string ScoreName(const DifOptions& options, bool lower_case = false) {
  if (lower_case) return options.RestScore ? "rest score" : "matching sum";
  return options.RestScore ? "REST SCORE" : "MATCHING SUM";
}

std::string StepsBlock(const PurificationResults& results, const MatchingReportLayout& layout) {
  const DifOptions& options = results.Options;
  std::string block = "PURIFICATION OF THE " + ScoreName(options) + kCrLf;
  switch (options.PurifyRule) {
    case PurificationRule::ChiSquare:
      if (options.AdjustEachStep) {
        block += "Flag rule: " + MethodTitle(options.PAdjust) + " adjusted p of " + layout.StatisticName +
                 " below alpha = " + AlphaText(options) + ", at every step" + kCrLf;
      } else if (const std::optional<double> df = CommonDegreesOfFreedom(results)) {
        block += "Flag rule: " + layout.StatisticName + " above " +
                 FormatNumber(RoundHalfEven(FlagQuantile(options, *df), 4)) + " (chi-square, " +
                 DegreesOfFreedomText(*df) + ", alpha = " + AlphaText(options) + ")" + kCrLf;
      } else {
        block += "Flag rule: " + layout.StatisticName +
                 " above the chi-square quantile of 1 - alpha with the item's df (alpha = " + AlphaText(options) +
                 ")" + kCrLf;
      }
      break;
    case PurificationRule::Cdr:
      block += std::string("Flag rule: CDR Flag") + kCrLf;
      break;
    case PurificationRule::EtsC:
      block += std::string("Flag rule: ETS class C") + kCrLf;
      break;
  }
  block += "Maximum number of steps: " + std::to_string(options.PurifyMaxSteps) + kCrLf;
  const std::string taken = std::to_string(results.StepsTaken());
  const std::size_t passes = results.Steps.size();
  block += "Steps taken: " + taken + " (" + std::to_string(passes) + (passes == 1 ? " pass" : " passes") +
           " over the items)" + kCrLf;
  switch (results.Outcome) {
    case PurificationOutcome::Converged:
      if (results.StepsTaken() == 0) {
        block += std::string("Outcome: converged at step 0: no item is flagged, the matching sum keeps every item") +
                 kCrLf;
      } else {
        block += "Outcome: converged: the items flagged at step " + taken + " are those flagged at step " +
                 std::to_string(results.StepsTaken() - 1) + kCrLf;
      }
      break;
    case PurificationOutcome::Cycled:
      block += "Outcome: cycled: the items flagged at step " + taken + " are those flagged at step " +
               std::to_string(results.RepeatedStep) + "; purification stopped" + kCrLf;
      break;
    case PurificationOutcome::StoppedAtMaximum:
      block += "Outcome: stopped at the maximum of " + std::to_string(options.PurifyMaxSteps) +
               " steps without converging" + kCrLf;
      break;
    case PurificationOutcome::AllFlagged:
      block += "Outcome: stopped: step " + taken + " flagged every item, which leaves the " +
               ScoreName(options, true) + " without an item; the statistics of step " +
               std::to_string(results.FinalStep) + " stand" + kCrLf;
      break;
    case PurificationOutcome::NotPurified:
      break;
  }
  return block + kCrLf + kCrLf;
}

std::string HistoryBlock(const PurificationResults& results) {
  std::string block = std::string("PURIFICATION HISTORY: * flagged, . not flagged") + kCrLf;
  for (std::size_t first = 0; first < results.Items.size(); first += kHistoryItemsPerPanel) {
    const std::size_t last = std::min(results.Items.size(), first + kHistoryItemsPerPanel);
    const std::string rule = Rule(kHistoryWidth * (last - first + 1));
    if (first > 0) block += kCrLf;
    std::vector<Cell> heading{std::string("Step")};
    for (std::size_t k = first; k < last; ++k) heading.emplace_back(VariableName(results.Items[k]));
    block += rule + FittedRow(heading, kHistoryKeep, kHistoryWidth) + rule;
    for (std::size_t s = 0; s < results.Steps.size(); ++s) {
      std::vector<Cell> row{std::to_string(s)};
      for (std::size_t k = first; k < last; ++k) {
        row.emplace_back(std::string(results.Steps[s].Flagged[k] ? "*" : "."));
      }
      block += FittedRow(row, kHistoryKeep, kHistoryWidth);
    }
    block += rule;
  }
  return block + kCrLf + kCrLf;
}

// A line for each item whose own rest score holds no item at the final step.
std::string WithoutMatchingItemNotes(const PurificationResults& results) {
  std::string notes;
  for (std::size_t k = 0; k < results.Items.size(); ++k) {
    if (!results.WithoutMatchingItem[k]) continue;
    notes += "Note: " + VariableName(results.Items[k]) + ": its " + ScoreName(results.Options, true) +
             " holds no item, so its statistics cannot be formed." + kCrLf;
  }
  return notes;
}

std::string StatisticsBlock(const PurificationResults& results, const MatchingReportLayout& layout) {
  ResultGrid grid{layout.HeadingRow};
  for (const std::vector<Cell>& row : layout.FinalRows) grid.push_back(row);
  return WriteStatisticsTable(layout.StatisticsTitle + MatchingTitleSuffix(results.Options), grid) +
         WithoutMatchingItemNotes(results) + layout.StatisticsEnding;
}

std::string AnchorBlock(const PurificationResults& results) {
  const DifOptions& options = results.Options;
  std::string block =
      std::string(options.Purify ? "ANCHOR ITEMS OF THE LAST STEP" : "ANCHOR ITEMS") + kCrLf;
  block += std::string(options.RestScore ? "Each item is left out of the sum of its own test"
                                         : "Each item is added to the sum of its own test") +
           kCrLf;
  const MatchingSet& matching = results.Final().InMatching;
  std::string line;
  std::size_t on_line = 0;
  for (std::size_t k = 0; k < results.Items.size(); ++k) {
    if (!matching[k]) continue;
    line += FitCell(VariableName(results.Items[k]), kAnchorKeep, kAnchorWidth, Alignment::Left);
    if (++on_line == kAnchorNamesPerLine) {
      block += line + kCrLf;
      line.clear();
      on_line = 0;
    }
  }
  if (on_line > 0) block += line + kCrLf;
  if (std::none_of(matching.begin(), matching.end(), [](bool in) { return in; })) {
    block += std::string("None") + kCrLf;
  }
  return block + kCrLf + kCrLf;
}

std::string PValueBlock(const PurificationResults& results, const MatchingReportLayout& layout) {
  const DifOptions& options = results.Options;
  const std::optional<double> df = CommonDegreesOfFreedom(results);
  std::string block = "P-VALUES OF " + layout.StatisticName + " (chi-square, " +
                      (df ? DegreesOfFreedomText(*df) : std::string("each item's df")) + ")" + kCrLf;
  block += "Adjustment: " + MethodTitle(options.PAdjust);
  if (options.PAdjust != PAdjustMethod::None && options.Purify) {
    block += options.AdjustEachStep ? ", at every step of the flag rule" : ", after the last step";
  }
  block += kCrLf;
  block += "Flag: adjusted p below alpha = " + AlphaText(options) + kCrLf;
  const std::string rule = Rule(kPValueWidth * 5);
  const std::vector<Cell> heading{std::string("Name"), layout.StatisticName, std::string("p"),
                                  std::string("Adjusted p"), std::string("Flag")};
  block += rule + FittedRow(heading, kPValueKeep, kPValueWidth) + rule;
  for (std::size_t k = 0; k < results.Items.size(); ++k) {
    const std::string flag = !results.PAdjusted[k] ? "." : results.Flagged[k] ? "Flag" : "OK";
    const PurificationStep& final_step = results.Final();
    const std::vector<Cell> row{VariableName(results.Items[k]), final_step.PrintedStatistic[k],
                                PValueResult(final_step.P[k]), PValueResult(results.PAdjusted[k]), flag};
    block += FittedRow(row, kPValueKeep, kPValueWidth);
  }
  return block + rule + kCrLf + kCrLf;
}

}  // namespace

std::string MatchingTitleSuffix(const DifOptions& options) {
  if (options.Purify) return ", PURIFIED " + ScoreName(options);
  if (!options.AnchorItems.empty()) return options.RestScore ? ", ANCHOR ITEMS REST SCORE" : ", ANCHOR ITEMS SUM";
  return options.RestScore ? ", REST SCORE" : "";
}

std::string MatchingName(const DifOptions& options) {
  if (options.Purify) return "purified " + ScoreName(options, true);
  if (!options.AnchorItems.empty()) return options.RestScore ? "anchor items rest score" : "anchor items";
  return options.RestScore ? "rest score" : "sum of item responses";
}

void WritePurificationReport(const PurificationResults& results, const MatchingReportLayout& layout,
                             OutputSink& sink) {
  const DifOptions& options = results.Options;
  if (options.Purify) {
    sink.Append(StepsBlock(results, layout));
    sink.Append(HistoryBlock(results));
  }
  if (options.MatchingChanged()) {
    sink.Append(StatisticsBlock(results, layout));
    sink.Append(layout.FinalEffectSizes);
  }
  if (options.Purify || !options.AnchorItems.empty()) sink.Append(AnchorBlock(results));
  if (options.WritesPValues()) sink.Append(PValueBlock(results, layout));
}

}  // namespace quarn
