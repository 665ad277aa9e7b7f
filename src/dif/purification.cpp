#include "dif/purification.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
constexpr int kPValueDigits = 7;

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

  MatchingSet matching = InitialMatchingSet(request);
  std::vector<MatchedItemOutcome> outcomes;
  for (std::int32_t pass = 0;; ++pass) {
    std::variant<std::vector<MatchedItemOutcome>, Message> computed = step(matching);
    if (const Message* message = std::get_if<Message>(&computed)) return *message;
    outcomes = std::move(std::get<std::vector<MatchedItemOutcome>>(computed));
    results.Steps.push_back(StepOf(matching, outcomes, options));
    if (!options.Purify) break;

    const std::vector<bool>& flagged = results.Steps.back().Flagged;
    const std::size_t last = results.Steps.size() - 1;
    // No flagged item at step 0 leaves the sum as it is: nothing to purify.
    const bool nothing_flagged = last == 0 && std::none_of(flagged.begin(), flagged.end(), [](bool f) { return f; });
    if (nothing_flagged || (last > 0 && flagged == results.Steps[last - 1].Flagged)) {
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
    if (pass == options.PurifyMaxSteps) {
      results.Outcome = PurificationOutcome::StoppedAtMaximum;
      break;
    }
    matching = Unflagged(flagged);
  }

  const PurificationStep& final_step = results.Steps.back();
  for (MatchedItemOutcome& item : outcomes) {
    results.FinalRows.push_back(std::move(item.Row));
    results.PrintedStatistic.push_back(item.PrintedStatistic);
  }
  results.P = final_step.P;
  results.PAdjusted = AdjustPValues(final_step.P, options.PAdjust);
  for (const std::optional<double>& adjusted : results.PAdjusted) {
    results.Flagged.push_back(Below(adjusted, options.AlphaLevel()));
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

// A p-value to 7 significant digits, as R prints it; "." for none.
Result PValueResult(const std::optional<double>& p) {
  if (!p) return Result::Missing();
  char text[64];
  std::snprintf(text, sizeof text, "%.*E", kPValueDigits - 1, *p);
  return Result::Double(std::strtod(text, nullptr));
}

bool MatchingChanged(const DifOptions& options) {
  return options.Purify || options.RestScore || !options.AnchorItems.empty();
}

std::string ScoreName(const DifOptions& options) { return options.RestScore ? "REST SCORE" : "MATCHING SUM"; }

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

std::string StatisticsTitle(const PurificationResults& results, const MatchingReportLayout& layout) {
  const DifOptions& options = results.Options;
  if (options.Purify) return layout.StatisticsTitle + ", PURIFIED " + ScoreName(options);
  if (!options.AnchorItems.empty()) {
    return layout.StatisticsTitle + (options.RestScore ? ", ANCHOR ITEMS REST SCORE" : ", ANCHOR ITEMS SUM");
  }
  return layout.StatisticsTitle + ", REST SCORE";
}

std::string StatisticsBlock(const PurificationResults& results, const MatchingReportLayout& layout) {
  ResultGrid grid{layout.HeadingRow};
  for (const std::vector<Cell>& row : results.FinalRows) grid.push_back(row);
  return WriteStatisticsTable(StatisticsTitle(results, layout), grid) + layout.StatisticsEnding;
}

std::string AnchorBlock(const PurificationResults& results) {
  const DifOptions& options = results.Options;
  std::string block =
      std::string(options.Purify ? "ANCHOR ITEMS OF THE LAST STEP" : "ANCHOR ITEMS") + kCrLf;
  block += std::string(options.RestScore ? "Each item is left out of the sum of its own test"
                                         : "Each item is added to the sum of its own test") +
           kCrLf;
  const MatchingSet& matching = results.Steps.back().InMatching;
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
    const std::vector<Cell> row{VariableName(results.Items[k]), results.PrintedStatistic[k], PValueResult(results.P[k]),
                                PValueResult(results.PAdjusted[k]), flag};
    block += FittedRow(row, kPValueKeep, kPValueWidth);
  }
  return block + rule + kCrLf + kCrLf;
}

}  // namespace

void WritePurificationReport(const PurificationResults& results, const MatchingReportLayout& layout,
                             OutputSink& sink) {
  const DifOptions& options = results.Options;
  if (options.Purify) {
    sink.Append(StepsBlock(results, layout));
    sink.Append(HistoryBlock(results));
  }
  if (MatchingChanged(options)) sink.Append(StatisticsBlock(results, layout));
  if (options.Purify || !options.AnchorItems.empty()) sink.Append(AnchorBlock(results));
  if (options.WritesPValues()) sink.Append(PValueBlock(results, layout));
}

}  // namespace quarn
