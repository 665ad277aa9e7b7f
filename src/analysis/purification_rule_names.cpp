#include "analysis/purification_rule_names.h"

#include <array>
#include <utility>

namespace quarn {

namespace {

constexpr std::array<std::pair<PurificationRule, std::string_view>, 3> kNames{{
    {PurificationRule::ChiSquare, "mh"},
    {PurificationRule::Cdr, "cdr"},
    {PurificationRule::EtsC, "ets-c"},
}};

}  // namespace

std::string_view PurificationRuleName(PurificationRule rule) {
  for (const auto& [named, name] : kNames) {
    if (named == rule) return name;
  }
  return "mh";
}

std::optional<PurificationRule> PurificationRuleNamed(std::string_view name) {
  for (const auto& [rule, known] : kNames) {
    if (known == name) return rule;
  }
  return std::nullopt;
}

std::string PurificationRuleNames(std::string_view separator, std::string_view last_separator) {
  std::string names;
  for (std::size_t k = 0; k < kNames.size(); ++k) {
    if (k > 0) names += k + 1 == kNames.size() ? last_separator : separator;
    names += kNames[k].second;
  }
  return names;
}

}  // namespace quarn
