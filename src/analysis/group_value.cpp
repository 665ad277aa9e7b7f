#include "analysis/group_value.h"

#include <algorithm>
#include <cstddef>

#include "data/entry_kind.h"
#include "numbers/number_text.h"

namespace quarn {

namespace {

// A column of many distinct texts (an identifier) lists only its first ones.
constexpr std::size_t kTextsListed = 12;

}  // namespace

std::optional<float> ReadGroupValue(std::string_view typed, const TextCodes* texts) {
  if (texts == nullptr) {
    const std::optional<TypedNumber> number = ReadValidNumberText(typed);
    if (!number) return std::nullopt;
    return number->nearest_float;
  }
  const auto found = std::find(texts->texts.begin(), texts->texts.end(), TextOfEntry(typed));
  if (found == texts->texts.end()) return std::nullopt;
  return static_cast<float>(found - texts->texts.begin() + 1);
}

Message GroupValueRefusal(const std::string& refusal, const TextCodes* texts) {
  if (texts == nullptr) return Message{kAnalysisErrorTitle, refusal};
  std::string listed;
  for (std::size_t k = 0; k < texts->texts.size() && k < kTextsListed; ++k) {
    listed += (k > 0 ? ", " : "") + texts->texts[k];
  }
  if (texts->texts.size() > kTextsListed) {
    listed += " and " + std::to_string(texts->texts.size() - kTextsListed) + " more";
  }
  return Message{kAnalysisErrorTitle, refusal + " The grouping variable holds the texts " + listed + "."};
}

}  // namespace quarn
