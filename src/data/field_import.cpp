#include "data/field_import.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "data/data_notes.h"
#include "data/delimited_record.h"
#include "data/entry_kind.h"
#include "data/import_messages.h"

namespace quarn {

namespace {

// How many lines are read between two looks at the stop request.
constexpr std::int64_t kStopCheckLines = 4096;

// What the first reading saw of a column.
struct ColumnSeen {
  std::int64_t first_text_row = 0;
  std::string first_text;
  bool text_after_row_1 = false;
  // A number that is not the missing code.
  bool number = false;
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
  RecordReader reader(text, delimiter, reading.runs_of_blanks);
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
  // columns hold texts and numbers.
  std::int64_t cases = 0;
  std::int32_t widest = 0;
  ColumnsSeen seen;
  // Only the lines narrower than the widest matter, but which those are is
  // known only at the end.
  std::vector<std::pair<std::int64_t, std::size_t>> line_widths;
  // Whether row 1 holds texts, and numbers.
  bool row_1_texts = false;
  bool row_1_numbers = false;
  std::optional<Message> refusal =
      ReadEntries(text, reading, path, cases,
                  [&](std::int64_t row, std::int32_t column, const Field& field, EntryKind kind, float value) {
                    widest = std::max(widest, column);
                    ColumnSeen& in_column = seen[static_cast<std::size_t>(column)];
                    if (kind == EntryKind::Text) {
                      if (in_column.first_text_row == 0) {
                        in_column.first_text_row = row;
                        in_column.first_text = std::string(TextOfEntry(field.text));
                      }
                      if (row > 1) in_column.text_after_row_1 = true;
                      if (row == 1) row_1_texts = true;
                    } else if (kind == EntryKind::Number && !IsMissing(value)) {
                      in_column.number = true;
                      if (row > 1) in_column.number_after_row_1 = true;
                      if (row == 1) row_1_numbers = true;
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

  // Row 1 of texts, some of them over numbers alone: a line of names read
  // as a case.
  if (!reading.names_given && row_1_texts && !row_1_numbers) {
    const bool names_in_row_1 = std::any_of(seen.begin(), seen.end(), [](const ColumnSeen& column) {
      return column.first_text_row == 1 && !column.text_after_row_1 && column.number_after_row_1;
    });
    if (names_in_row_1) {
      for (std::int32_t column = 1; column <= widest; ++column) {
        if (seen[static_cast<std::size_t>(column)].first_text_row == 1) {
          return NamesInFirstRow(column, seen[static_cast<std::size_t>(column)].first_text, reading.header_hint);
        }
      }
    }
  }

  // Second reading: the cells. The texts of a text column are kept for its
  // codes; those of a mixed column are invalid entries.
  DataSet data(static_cast<std::int32_t>(cases), widest);
  data.SetVariableNames(reading.names);
  std::vector<std::vector<std::pair<std::int32_t, std::string>>> texts(static_cast<std::size_t>(widest) + 1);
  std::int64_t rows = 0;
  ReadEntries(text, reading, path, rows,
              [&](std::int64_t row, std::int32_t column, const Field& field, EntryKind kind, float value) {
                const auto case_number = static_cast<std::int32_t>(row);
                if (kind == EntryKind::Text) {
                  if (seen[static_cast<std::size_t>(column)].number) {
                    data.SetCell(case_number, column, kInvalidEntryCell);
                  } else {
                    texts[static_cast<std::size_t>(column)].emplace_back(case_number, TextOfEntry(field.text));
                  }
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
    ColumnSeen& in_column = seen[static_cast<std::size_t>(column)];
    if (in_column.first_text_row == 0) continue;
    const auto first_row = static_cast<std::int32_t>(in_column.first_text_row);
    if (in_column.number) {
      data.SetInvalidEntries(column, InvalidEntries{first_row, std::move(in_column.first_text)});
      continue;
    }
    const std::vector<std::pair<std::int32_t, std::string>>& column_texts = texts[static_cast<std::size_t>(column)];
    std::vector<std::string_view> entries;
    entries.reserve(column_texts.size());
    for (const auto& [row, entry] : column_texts) entries.emplace_back(entry);
    std::optional<SortedTexts> coded = SortTexts(entries, reading.max_texts);
    if (!coded) return TooManyTexts(ColumnCalled(data, column), reading.max_texts);
    for (std::size_t k = 0; k < column_texts.size(); ++k) data.SetCell(column_texts[k].first, column, coded->codes[k]);
    data.SetCodes(column, TextCodes{std::move(coded->sorted), first_row, std::move(in_column.first_text)});
  }
  return data;
}

}  // namespace quarn
