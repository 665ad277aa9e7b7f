#include "analysis/entry_check.h"

#include <utility>

#include "data/import_messages.h"

namespace quarn {

std::vector<VariableRead> VariablesReadBy(const AnalysisRequest& request) {
  std::vector<VariableRead> variables;
  for (const std::int32_t item : request.SelectedItems) variables.push_back({item, VariableUse::Numbers});
  variables.push_back({request.GroupVar, VariableUse::Categories});
  if (request.StratifyByExternal) variables.push_back({request.StratVar, VariableUse::Numbers});
  return variables;
}

std::optional<Message> FirstInvalidEntry(const DataSet& data, std::span<const VariableRead> variables) {
  // (row, column) of the first entry found so far; row 0 for none.
  std::pair<std::int32_t, std::int32_t> first{0, 0};
  const auto take = [&](std::int32_t row, std::int32_t column) {
    if (first.first == 0 || std::pair(row, column) < first) first = {row, column};
  };
  for (const VariableRead& read : variables) {
    if (const InvalidEntries* invalid = data.InvalidEntriesOf(read.variable)) take(invalid->first_row, read.variable);
    const TextCodes* texts = data.CodesOf(read.variable);
    if (texts != nullptr && read.use == VariableUse::Numbers) take(texts->first_word_row, read.variable);
  }
  if (first.first == 0) return std::nullopt;
  return InvalidEntry(first.first, first.second);
}

}  // namespace quarn
