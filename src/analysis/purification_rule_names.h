#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "analysis/analysis_request.h"

namespace quarn {

// The rule's name as quarn-batch reads it and the export writes it: mh, cdr,
// ets-c.
std::string_view PurificationRuleName(PurificationRule rule);
// The rule of that name, or none for a name not known.
std::optional<PurificationRule> PurificationRuleNamed(std::string_view name);
// Every rule's name in the order of PurificationRule, between `separator`s
// and before the last one `last_separator`: "mh, cdr or ets-c".
std::string PurificationRuleNames(std::string_view separator, std::string_view last_separator);

}  // namespace quarn
