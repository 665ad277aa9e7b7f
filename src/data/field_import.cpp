#include "data/field_import.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "data/delimited_record.h"
#include "data/entry_kind.h"
#include "data/import_messages.h"

namespace quarn {

namespace {

// How many lines are read between two looks at the stop request.
constexpr std::int64_t kStopCheckLines = 4096;

// What the first reading saw of a column.
struct ColumnSeen {
  std::int64_t first_word_row = 0;
  std::string first_word;
  bool word_after_row_1 = false;
  bool number_after_row_1 = false;
};

using ColumnsSeen = std::array<ColumnSeen, MAX_VARIABLES + 1>;

// Reads every line, calling each_entry(row, column, field, kind, value) for
// each field, and counts the lines; the first refusal in file order, if any.
// Empty lines are skipped when the reading says so; each_line(row, count)
// follows the fields of each line.
template <typename EachEntry, typename EachLine>
std::optional<Message> ReadEntries(std::string_view text, const FieldReading& reading, const std::string& path,
                                   std::int64_t& rows, EachEntry&& each_entry, EachLine&& each_line) {
  const char delimiter = reading.delimiter;
  const std::int32_t max_cases = reading.max_cases;
  RecordReader reader(text, delimiter);
  std::vector<Field> fields;
  std::string scratch;
  std::int64_t row = 0;
  while (!reader.AtEnd()) {
    if (row % kStopCheckLines == 0) StopIfRequested(reading.stop);
    std::size_t count = 0;
    const bool closed = reader.Next(fields, count);
    if (count == 0 && reading.skip_empty_lines) continue;
    ++row;
    if (row > max_cases) return TooManyCases(path, max_cases);
    if (reader.LineLength() > MAX_LINE_LENGTH) return LineTooLong(row);
    const std::size_t classified = std::min<std::size_t>(count, MAX_VARIABLES);
    for (std::size_t k = 0; k < classified; ++k) {
      if (!closed && k + 1 == count) return UnclosedQuote(row, static_cast<std::int64_t>(count));
      float value = 0.0f;
      const EntryKind kind = ClassifyEntry(fields[k].text, fields[k].quoted, delimiter, scratch, value);
      if (kind == EntryKind::Invalid) return InvalidEntry(row, static_cast<std::int64_t>(k) + 1);
      each_entry(row, static_cast<std::int32_t>(k) + 1, fields[k], kind, value);
    }
    if (count > static_cast<std::size_t>(MAX_VARIABLES)) return TooManyVariables(row);
    each_line(row, count);
  }
  rows = row;
  return std::nullopt;
}

}  // namespace

std::variant<DataSet, Message> ImportFields(std::string_view text, const FieldReading& reading,
                                            const std::string& path) {
  // First reading: the size of the data set, the refusals, and which
  // columns hold words.
  std::int64_t cases = 0;
  std::int32_t widest = 0;
  ColumnsSeen seen;
  // Only the lines narrower than the widest matter, but which those are is
  // known only at the end.
  std::vector<std::pair<std::int64_t, std::size_t>> line_widths;
  std::optional<Message> refusal =
      ReadEntries(text, reading, path, cases,
                  [&](std::int64_t row, std::int32_t column, const Field& field, EntryKind kind, float) {
                    widest = std::max(widest, column);
                    ColumnSeen& in_column = seen[static_cast<std::size_t>(column)];
                    if (kind == EntryKind::Word) {
                      if (in_column.first_word_row == 0) {
                        in_column.first_word_row = row;
                        in_column.first_word = std::string(TrimBlanks(field.text));
                      }
                      if (row > 1) in_column.word_after_row_1 = true;
                    } else if (kind == EntryKind::Number && row > 1) {
                      in_column.number_after_row_1 = true;
                    }
                  },
                  [&](std::int64_t row, std::size_t count) { line_widths.emplace_back(row, count); });
  if (refusal) return *refusal;
  RaggedLines ragged;
  for (const auto& [row, width] : line_widths) {
    if (width >= static_cast<std::size_t>(widest)) continue;
    std::int64_t& first = width == 0 ? ragged.first_empty_row : ragged.first_short_row;
    if (first == 0) first = row;
    ++(width == 0 ? ragged.empty_lines : ragged.short_lines);
  }

  // Words in row 1 only, over numbers: a line of names read as a case.
  if (!reading.names_given) {
    const bool names_in_row_1 = std::any_of(seen.begin(), seen.end(), [](const ColumnSeen& column) {
      return column.first_word_row == 1 && !column.word_after_row_1 && column.number_after_row_1;
    });
    if (names_in_row_1) {
      for (std::int32_t column = 1; column <= widest; ++column) {
        if (seen[static_cast<std::size_t>(column)].first_word_row == 1) {
          return NamesInFirstRow(column, seen[static_cast<std::size_t>(column)].first_word, reading.header_hint);
        }
      }
    }
  }

  // Second reading: the cells. Every entry of a column with words, numbers
  // too, is a text, so that the codes follow the sorted texts.
  DataSet data(static_cast<std::int32_t>(cases), widest);
  std::vector<std::vector<std::pair<std::int32_t, std::string>>> texts(static_cast<std::size_t>(widest) + 1);
  std::int64_t rows = 0;
  ReadEntries(text, reading, path, rows,
              [&](std::int64_t row, std::int32_t column, const Field& field, EntryKind kind, float value) {
                const auto case_number = static_cast<std::int32_t>(row);
                if (kind != EntryKind::Missing && seen[static_cast<std::size_t>(column)].first_word_row > 0) {
                  texts[static_cast<std::size_t>(column)].emplace_back(case_number, TrimBlanks(field.text));
                  return;
                }
                data.SetCell(case_number, column, value);
              },
              [&](std::int64_t row, std::size_t count) {
                if (!reading.short_lines_missing) return;
                for (auto column = static_cast<std::int32_t>(count) + 1; column <= widest; ++column) {
                  data.SetCell(static_cast<std::int32_t>(row), column, static_cast<float>(MISSING_CODE));
                }
              });
  data.SetRagged(ragged);
  for (std::int32_t column = 1; column <= widest; ++column) {
    const ColumnSeen& in_column = seen[static_cast<std::size_t>(column)];
    if (in_column.first_word_row == 0) continue;
    std::map<std::string, std::int32_t> codes;
    for (const auto& [row, entry] : texts[static_cast<std::size_t>(column)]) codes.emplace(entry, 0);
    TextCodes text_codes;
    for (auto& [entry, code] : codes) {
      text_codes.texts.push_back(entry);
      code = static_cast<std::int32_t>(text_codes.texts.size());
    }
    for (const auto& [row, entry] : texts[static_cast<std::size_t>(column)]) {
      data.SetCell(row, column, static_cast<float>(codes[entry]));
    }
    text_codes.first_word_row = static_cast<std::int32_t>(in_column.first_word_row);
    text_codes.first_word = in_column.first_word;
    data.SetCodes(column, std::move(text_codes));
  }
  return data;
}

}  // namespace quarn
