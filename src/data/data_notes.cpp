#include "data/data_notes.h"

#include <cstddef>

namespace quarn {

namespace {

// A column of many distinct texts (an identifier) lists only its first ones.
constexpr std::size_t kTextsListed = 12;

std::string Lines(std::int64_t count) { return std::to_string(count) + (count == 1 ? " line" : " lines"); }

}  // namespace

std::string VariableCalled(const DataSet& data, std::int32_t variable) {
  const std::string& name = data.VariableName(variable);
  return std::to_string(variable) + (name.empty() ? "" : " (" + name + ")");
}

std::string ColumnCalled(const DataSet& data, std::int32_t variable) { return "Column " + VariableCalled(data, variable); }

std::vector<std::string> ImportNotes(const DataSet& data, bool short_lines_missing) {
  std::vector<std::string> notes;
  for (std::int32_t variable = 1; variable <= data.VariableCount(); ++variable) {
    if (const InvalidEntries* invalid = data.InvalidEntriesOf(variable)) {
      notes.push_back(ColumnCalled(data, variable) + " holds numbers and texts, the first text \"" +
                      invalid->first_text + "\" at row " + std::to_string(invalid->first_row) +
                      ": its texts are invalid entries, and an analysis that reads the column stops there.");
    }
    const TextCodes* codes = data.CodesOf(variable);
    if (codes == nullptr) continue;
    std::string note = ColumnCalled(data, variable) + " holds words, read as the codes ";
    for (std::size_t k = 0; k < codes->texts.size() && k < kTextsListed; ++k) {
      note += (k > 0 ? ", " : "") + codes->texts[k] + " = " + std::to_string(k + 1);
    }
    if (codes->texts.size() > kTextsListed) note += ", ... (" + std::to_string(codes->texts.size()) + " texts)";
    notes.push_back(note + ".");
  }
  const RaggedLines& ragged = data.Ragged();
  const char* lacking = short_lines_missing ? "missing" : "0";
  if (ragged.short_lines > 0) {
    notes.push_back(Lines(ragged.short_lines) + " of the file " + (ragged.short_lines == 1 ? "has" : "have") +
                    " fewer values than the widest line (" + std::to_string(data.VariableCount()) +
                    "), the first at row " + std::to_string(ragged.first_short_row) + ": the cells " +
                    (ragged.short_lines == 1 ? "it lacks" : "they lack") + " read as " + lacking + ".");
  }
  if (ragged.empty_lines > 0) {
    notes.push_back(Lines(ragged.empty_lines) + " of the file " + (ragged.empty_lines == 1 ? "is" : "are") +
                    " empty, the first at row " + std::to_string(ragged.first_empty_row) + ": " +
                    (ragged.empty_lines == 1 ? "it is a case" : "each is a case") + " whose values are all " +
                    lacking + ".");
  }
  return notes;
}

}  // namespace quarn
