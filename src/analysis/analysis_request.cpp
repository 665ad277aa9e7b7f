#include "analysis/analysis_request.h"

#include <algorithm>
#include <string>
#include <utility>

#include "analysis/typed_alpha.h"
#include "analysis/group_value.h"
#include "numbers/number_text.h"

namespace quarn {

namespace {

Message AnalysisError(std::string text) { return Message{kAnalysisErrorTitle, std::move(text)}; }

bool IsSelected(const std::vector<std::int32_t>& selected, std::int32_t item) {
  return std::find(selected.begin(), selected.end(), item) != selected.end();
}

// The purification and adjustment choices, checked after the dialog's own
// fields; the first problem found is the message.
std::optional<Message> CheckDifOptions(const AnalysisChoices& choices) {
  const DifOptions& options = choices.dif_options;
  const bool anchored = !options.AnchorItems.empty();
  if (choices.stratify_by_external) {
    if (options.Purify) return AnalysisError("Purification needs the sum of item responses as the matching score; it cannot be used with an external stratifying variable.");
    if (anchored) return AnalysisError("Anchor items form a sum of item responses; they cannot be used with an external stratifying variable.");
    if (options.RestScore) return AnalysisError("The rest score is a sum of item responses; it cannot be used with an external stratifying variable.");
  }
  if (anchored && options.Purify) {
    return AnalysisError("Anchor items and purification cannot be used together: the anchor items are the purified matching set.");
  }
  for (const std::int32_t anchor : options.AnchorItems) {
    if (!IsSelected(choices.checked_items, anchor)) {
      return AnalysisError("The anchor item Var " + std::to_string(anchor) + " is not one of the selected items.");
    }
  }
  if (options.Purify && options.PurifyMaxSteps < 1) {
    return AnalysisError("The maximum number of purification steps must be at least 1.");
  }
  if (options.Alpha && !IsAlphaLevel(*options.Alpha)) {
    return AnalysisError("The alpha value provided is not valid.");
  }
  if (options.AdjustEachStep) {
    if (!options.Purify) return AnalysisError("Adjusting the p-values at each step needs purification.");
    if (options.PAdjust == PAdjustMethod::None) return AnalysisError("Adjusting the p-values at each step needs an adjustment method.");
    if (options.PurifyRule != PurificationRule::ChiSquare) return AnalysisError("Adjusting the p-values at each step applies to the chi-square flag rule only.");
  }
  return std::nullopt;
}

}  // namespace

std::variant<AnalysisRequest, Message> ValidateRequest(const AnalysisChoices& choices) {
  if (choices.checked_items.empty()) return AnalysisError("At least one item must be selected.");
  if (choices.group_var == 0) return AnalysisError("A grouping variable must be selected.");
  const std::optional<float> reference = ReadGroupValue(choices.reference_text, choices.group_texts);
  if (!reference) return GroupValueRefusal("The reference group value provided is not valid.", choices.group_texts);
  const std::optional<float> focal = ReadGroupValue(choices.focal_text, choices.group_texts);
  if (!focal) return GroupValueRefusal("The focal group value provided is not valid.", choices.group_texts);
  if (choices.stratify_by_external && choices.strat_var == 0) {
    return AnalysisError("An external stratifying variable must be selected.");
  }
  const std::optional<TypedNumber> stratum_size = ReadValidNumberText(choices.stratum_size_text);
  if (!stratum_size || !(stratum_size->value > 0.0)) {
    return AnalysisError("The stratum size value provided is not valid.");
  }
  if (std::optional<Message> refused = CheckDifOptions(choices)) return *refused;

  AnalysisRequest request;
  request.SelectedItems = choices.checked_items;
  request.GroupVar = static_cast<std::int16_t>(choices.group_var);
  request.ReferenceText = choices.reference_text;
  request.FocalText = choices.focal_text;
  request.ReferenceValue = *reference;
  request.FocalValue = *focal;
  request.StratifyByExternal = choices.stratify_by_external;
  request.StratVar = static_cast<std::int16_t>(choices.strat_var);
  request.StratumSize = stratum_size->value;
  request.PrintStrata = choices.print_strata;
  request.EffectSizes = choices.effect_sizes;
  request.Threads = choices.threads;
  request.Stop = choices.stop;
  request.Dif = choices.dif_options;
  request.Logistic = choices.logistic_options;
  request.Sibtest = choices.sibtest_options;
  return request;
}

}  // namespace quarn
