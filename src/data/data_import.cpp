#include "data/data_import.h"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>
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

Message LineTooLong(std::int64_t row) {
  return Refusal("Row " + std::to_string(row) + " is longer than " + std::to_string(MAX_LINE_LENGTH) +
                 " characters.");
}

Message TooManyCases(const std::string& path, std::int32_t max_cases) {
  return Refusal("The file has more than " + std::to_string(max_cases) + " cases: " + path);
}

Message NotEnoughMemory(const std::string& path) {
  return Refusal("There is not enough memory to import the file: " + path);
}

// An empty line has no tokens; any other line has one more than it has
// delimiters. Counts above MAX_VARIABLES count as MAX_VARIABLES: such a line
// is refused when it is read.
std::size_t TokenCount(std::string_view line, char delimiter) {
  if (line.empty()) return 0;
  const std::size_t tokens = 1 + static_cast<std::size_t>(std::count(line.begin(), line.end(), delimiter));
  return std::min(tokens, static_cast<std::size_t>(MAX_VARIABLES));
}

bool IsMissingToken(std::string_view token) { return token.empty() || token == " " || token == "."; }

// The first reading: how many lines have each number of tokens, so that the
// data set is laid out once at its final size.
std::variant<LineWidthCounts, Message> MeasureFile(const std::string& path, char delimiter, std::int32_t max_cases) {
  LineReader reader(path, MAX_LINE_LENGTH);
  if (!reader.IsOpen()) return ReadFailure(path);
  LineWidthCounts lines_of_width{};
  std::int64_t lines = 0;
  std::string_view line;
  while (reader.Next(line)) {
    if (++lines > max_cases) return TooManyCases(path, max_cases);
    ++lines_of_width[TokenCount(line, delimiter)];
  }
  if (reader.LineTooLong()) return LineTooLong(lines + 1);
  if (reader.Failed()) return ReadFailure(path);
  return lines_of_width;
}

// The second reading fills the data set. A file that is not the one the
// first reading measured (more or fewer lines, lines of other widths) is
// refused like a file that cannot be read: its data set would hold cells no
// version of the file had.
std::variant<DataSet, Message> ReadDataFile(const std::string& path, char delimiter, std::int32_t max_cases) {
  std::variant<LineWidthCounts, Message> measured = MeasureFile(path, delimiter, max_cases);
  if (const Message* refusal = std::get_if<Message>(&measured)) return *refusal;
  const LineWidthCounts& lines_of_width = std::get<LineWidthCounts>(measured);
  DataSet data(lines_of_width);

  LineReader reader(path, MAX_LINE_LENGTH);
  if (!reader.IsOpen()) return ReadFailure(path);
  LineWidthCounts lines_read_of_width{};
  std::array<float, MAX_VARIABLES> cells{};
  // A token beyond the widest line of the first reading is refused, as too
  // many variables where that line had them all, or else as a changed file.
  const std::size_t widest = static_cast<std::size_t>(data.VariableCount());
  std::string_view line;
  std::int64_t row = 0;
  while (reader.Next(line)) {
    ++row;
    std::size_t column = 0;
    std::size_t token_start = 0;
    while (!line.empty()) {
      const std::size_t token_end = line.find(delimiter, token_start);
      const std::string_view token = line.substr(
          token_start, token_end == std::string_view::npos ? std::string_view::npos : token_end - token_start);
      if (column == widest) return widest == MAX_VARIABLES ? TooManyVariables(row) : ReadFailure(path);
      float value = 0.0f;
      if (IsMissingToken(token)) {
        value = MISSING_CODE;
      } else if (ReadTokenNumber(token, value) != TokenNumber::Number) {
        return InvalidEntry(row, static_cast<std::int64_t>(column) + 1);
      }
      cells[column++] = value;
      if (token_end == std::string_view::npos) break;
      token_start = token_end + 1;
    }
    ++lines_read_of_width[column];
    if (!data.StoreLine(std::span<const float>(cells.data(), column))) return ReadFailure(path);
  }
  if (reader.LineTooLong()) return LineTooLong(row + 1);
  if (reader.Failed() || lines_read_of_width != lines_of_width) return ReadFailure(path);
  return data;
}

}  // namespace

std::variant<DataSet, Message> ImportDataFile(const std::string& path, Delimiter delimiter) {
  return ImportDataFile(path, delimiter, INT32_MAX);
}

std::variant<DataSet, Message> ImportDataFile(const std::string& path, Delimiter delimiter, std::int32_t max_cases) {
  try {
    return ReadDataFile(path, DelimiterCharacter(delimiter), max_cases);
  } catch (const std::bad_alloc&) {
    return NotEnoughMemory(path);
  } catch (const std::length_error&) {
    return NotEnoughMemory(path);
  }
}

std::string ImportReport(const std::string& path, const DataSet& data) {
  return "Opened the text file: " + path + "\r\nNumber of Cases: " + std::to_string(data.CaseCount()) +
         "\r\nNumber of Variables: " + std::to_string(data.VariableCount()) + "\r\n\r\n\r\n\r\n\r\n";
}

}  // namespace quarn
