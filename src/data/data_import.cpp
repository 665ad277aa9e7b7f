#include "data/data_import.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "data/line_reader.h"
#include "numbers/number_text.h"

namespace quarn {

namespace {

char DelimiterCharacter(Delimiter delimiter) {
  switch (delimiter) {
    case Delimiter::Comma: return ',';
    case Delimiter::Tab: return '\t';
    case Delimiter::Space: break;
  }
  return ' ';
}

Message Refusal(std::string text) { return Message{kDataEditorTitle, std::move(text)}; }

Message ReadFailure(const std::string& path) { return Refusal("The file could not be read: " + path); }

Message InvalidEntry(std::int64_t row, std::int64_t column) {
  return Refusal("Row " + std::to_string(row) + " of Column " + std::to_string(column) +
                 " has an invalid entry for analysis.");
}

Message TooManyVariables(std::int64_t row) {
  return Refusal("Row " + std::to_string(row) + " has more than " + std::to_string(MAX_VARIABLES) +
                 " variables.");
}

// An empty line has no tokens; any other line has one more than it has delimiters.
std::int64_t TokenCount(std::string_view line, char delimiter) {
  if (line.empty()) return 0;
  return 1 + std::count(line.begin(), line.end(), delimiter);
}

bool IsMissingToken(std::string_view token) { return token.empty() || token == " " || token == "."; }

struct FileShape {
  std::int64_t lines = 0;
  std::int64_t widest_line = 0;
};

// The first reading: the number of lines and the largest token count, so
// that the data set is allocated once at its final size.
std::optional<FileShape> MeasureFile(const std::string& path, char delimiter) {
  LineReader reader(path);
  if (!reader.IsOpen()) return std::nullopt;
  FileShape shape;
  std::string_view line;
  while (reader.Next(line)) {
    ++shape.lines;
    shape.widest_line = std::max(shape.widest_line, TokenCount(line, delimiter));
  }
  if (reader.Failed()) return std::nullopt;
  return shape;
}

}  // namespace

std::variant<DataSet, Message> ImportDataFile(const std::string& path, Delimiter delimiter) {
  const char separator = DelimiterCharacter(delimiter);
  std::optional<FileShape> shape = MeasureFile(path, separator);
  if (!shape) return ReadFailure(path);
  if (shape->lines > INT32_MAX) return ReadFailure(path);
  const std::int32_t case_count = static_cast<std::int32_t>(shape->lines);
  const std::int32_t variable_count = static_cast<std::int32_t>(std::min<std::int64_t>(shape->widest_line, MAX_VARIABLES));
  DataSet data(case_count, variable_count);

  LineReader reader(path);
  if (!reader.IsOpen()) return ReadFailure(path);
  std::string_view line;
  std::int32_t row = 0;
  while (reader.Next(line)) {
    ++row;
    // The file changed between the two readings.
    if (row > case_count) return ReadFailure(path);
    if (line.empty()) continue;
    std::int32_t column = 0;
    std::size_t token_start = 0;
    for (;;) {
      std::size_t token_end = line.find(separator, token_start);
      std::string_view token = line.substr(token_start, token_end == std::string_view::npos
                                                            ? std::string_view::npos
                                                            : token_end - token_start);
      ++column;
      if (column > MAX_VARIABLES) return TooManyVariables(row);
      if (column > variable_count) return ReadFailure(path);
      float value = 0.0f;
      if (IsMissingToken(token)) {
        data.SetCell(row, column, MISSING_CODE);
      } else if (ReadTokenNumber(token, value) == TokenNumber::Number) {
        data.SetCell(row, column, value);
      } else {
        return InvalidEntry(row, column);
      }
      if (token_end == std::string_view::npos) break;
      token_start = token_end + 1;
    }
  }
  if (reader.Failed() || row != case_count) return ReadFailure(path);
  return data;
}

std::string ImportReport(const std::string& path, const DataSet& data) {
  return "Opened the text file: " + path + "\r\nNumber of Cases: " + std::to_string(data.CaseCount()) +
         "\r\nNumber of Variables: " + std::to_string(data.VariableCount()) + "\r\n\r\n\r\n\r\n\r\n";
}

}  // namespace quarn
