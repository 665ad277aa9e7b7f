#include "dif/gmh_request.h"

#include <algorithm>
#include <optional>

#include "analysis/group_value.h"

namespace quarn {

std::vector<std::string> SplitFocalList(std::string_view text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    pieces.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return pieces;
    start = comma + 1;
  }
}

std::variant<AnalysisRequest, Message> ValidateGmhRequest(const AnalysisChoices& choices) {
  const std::vector<std::string> pieces = SplitFocalList(choices.focal_text);
  AnalysisChoices first_focal = choices;
  first_focal.focal_text = pieces.front();
  std::variant<AnalysisRequest, Message> checked = ValidateRequest(first_focal);
  if (std::holds_alternative<Message>(checked)) return checked;
  AnalysisRequest request = std::get<AnalysisRequest>(std::move(checked));

  for (const std::string& piece : pieces) {
    const std::optional<float> value = ReadGroupValue(piece, choices.group_texts);
    if (!value) return GroupValueRefusal("The focal group value provided is not valid.", choices.group_texts);
    request.FocalValues.push_back(*value);
  }
  for (std::size_t k = 0; k < request.FocalValues.size(); ++k) {
    const float value = request.FocalValues[k];
    const auto before = request.FocalValues.begin() + static_cast<std::ptrdiff_t>(k);
    if (std::find(request.FocalValues.begin(), before, value) != before) {
      return Message{kAnalysisErrorTitle, "The focal group value " + pieces[k] + " is given twice."};
    }
    if (value == request.ReferenceValue) {
      return Message{kAnalysisErrorTitle, "The focal group value " + pieces[k] + " equals the reference group value."};
    }
  }
  request.FocalText = choices.focal_text;
  request.FocalTexts = pieces;
  return request;
}

}  // namespace quarn
