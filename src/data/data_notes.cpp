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

namespace {

std::string ColumnsCalled(const DataSet& data, const std::vector<std::int32_t>& columns) {
  std::string listed = columns.size() == 1 ? "Column " : "Columns ";
  for (std::size_t k = 0; k < columns.size(); ++k) {
    listed += (k == 0 ? "" : k + 1 == columns.size() ? " and " : ", ") + VariableCalled(data, columns[k]);
  }
  return listed;
}

}  // namespace

std::vector<std::string> ImportNotes(const DataSet& data, bool short_lines_missing, const ImportChoiceNames& choices) {
  std::vector<std::string> notes;
  const TextFileReading& reading = data.Reading();
  if (reading.windows_1252) {
    notes.push_back("The file is not UTF-8 (line " + std::to_string(reading.first_non_utf8_line) +
                    " holds the first byte that is not): its texts are read as Windows-1252.");
  }
  if (reading.names_from_column_2) {
    notes.push_back("The line of names has one name fewer than the lines of values (" +
                    std::to_string(data.VariableCount()) +
                    "), as R's write.table writes a file with row names: the names name the columns from the "
                    "second on, and column 1 (the row names) has none.");
  }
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
  if (const std::vector<std::int32_t>& empty = reading.empty_columns; !empty.empty()) {
    notes.push_back(ColumnsCalled(data, empty) + (empty.size() == 1 ? " is" : " are") +
                    " empty on every line: with spaces as the delimiter each blank separates two values, so that "
                    "two blanks in a row, or a blank at the start or end of a line, give an empty value; " +
                    choices.whitespace + " reads a run of blanks as one delimiter.");
  }
  const RaggedLines& ragged = data.Ragged();
  const char* lacking = short_lines_missing ? "missing" : "0";
  if (ragged.short_lines > 0) {
    const bool one = ragged.short_lines == 1;
    notes.push_back(Lines(ragged.short_lines) + " of the file " + (one ? "has" : "have") +
                    " fewer values than the widest line (" + std::to_string(data.VariableCount()) +
                    "), the first at row " + std::to_string(ragged.first_short_row) + ": the cells " +
                    (one ? "it lacks" : "they lack") + " read as " + lacking +
                    (short_lines_missing ? "" : "; " + choices.short_lines_missing + " reads them as missing") + ".");
  }
  if (ragged.empty_lines > 0) {
    const bool one = ragged.empty_lines == 1;
    notes.push_back(Lines(ragged.empty_lines) + " of the file " + (one ? "is" : "are") +
                    " empty, the first at row " + std::to_string(ragged.first_empty_row) + ": " +
                    (one ? "it is a case" : "each is a case") + " whose values are all " + lacking + "; " +
                    choices.skip_empty_lines + " reads no case from " + (one ? "it" : "them") + ".");
  }
  return notes;
}

}  // namespace quarn
