#include "data/word_columns.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <string>
#include <vector>

#include "data/delimited_record.h"
#include "data/entry_kind.h"
#include "data/parallel_chunks.h"

namespace quarn {

namespace {

const ColumnWords* WordsOf(const FilledStretch& stretch, std::int32_t column) {
  const std::vector<ColumnWords>& columns = stretch.words->columns;
  const auto index = static_cast<std::size_t>(column);
  if (index >= columns.size() || columns[index].first_word_line < 0) return nullptr;
  return &columns[index];
}

// Words in row 1 of the column and in no other row.
bool WordsInRowOneAlone(std::span<const FilledStretch> stretches, std::int32_t column) {
  bool row_one = false;
  for (const FilledStretch& stretch : stretches) {
    const ColumnWords* words = WordsOf(stretch, column);
    if (words == nullptr) continue;
    if (stretch.first_case + static_cast<std::size_t>(words->first_word_line) != 0) return false;
    if (words->last_word_line != words->first_word_line) return false;
    row_one = true;
  }
  return row_one;
}

// The text of every entry of the columns that is not missing gets an id in
// `ids`, its cell that id: the stretch read again, field by field. False
// when the file no longer has the lines the filling read, or a column has
// more texts than ids.
bool IdentifyEntries(const RegularFile& file, char delimiter, const FilledStretch& stretch,
                     const std::vector<std::int32_t>& columns, std::vector<TextIds>& ids, DataSet& data) {
  const std::int64_t end = stretch.end >= 0 ? stretch.end : file.Size();
  if (end < stretch.begin) return false;
  std::string text(static_cast<std::size_t>(end - stretch.begin), '\0');
  int error = 0;
  if (file.ReadAt(stretch.begin, text.data(), text.size(), error) != static_cast<std::int64_t>(text.size())) {
    return false;
  }
  char before = 0;
  if (stretch.begin > 0 && file.ReadAt(stretch.begin - 1, &before, 1, error) != 1) return false;
  // A stretch may start between the CR and the LF of a line end.
  std::string_view lines(text);
  if (before == '\r' && !lines.empty() && lines.front() == '\n') lines.remove_prefix(1);
  RecordReader reader(lines, delimiter);
  std::vector<Field> fields;
  std::string scratch;
  for (std::size_t k = 0; k < stretch.cases; ++k) {
    std::size_t count = 0;
    if (reader.AtEnd() || !reader.Next(fields, count)) return false;
    const auto case_number = static_cast<std::int32_t>(stretch.first_case + k + 1);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const auto index = static_cast<std::size_t>(columns[c]);
      if (index > count) continue;
      const Field& field = fields[index - 1];
      float value = 0.0f;
      if (ClassifyEntry(field.text, field.quoted, delimiter, scratch, value) == EntryKind::Missing) continue;
      const std::uint32_t id = ids[c].IdOf(TrimBlanks(field.text));
      if (id >= kTextIdLimit) return false;
      data.SetCell(case_number, columns[c], TextIdCell(id));
    }
  }
  return true;
}

}  // namespace

WordCoding CodeWordColumns(const RegularFile& file, char delimiter, bool names_given,
                           std::span<const FilledStretch> stretches, std::int32_t threads, const StopRequest* stop,
                           DataSet& data) {
  std::vector<std::int32_t> word_columns;
  for (std::int32_t column = 1; column <= data.VariableCount(); ++column) {
    const bool has_words = std::any_of(stretches.begin(), stretches.end(), [&](const FilledStretch& stretch) {
      return WordsOf(stretch, column) != nullptr;
    });
    if (!has_words) continue;
    if (column > data.ColumnCount()) return WordCoding::ReadAsFields;
    if (!names_given && WordsInRowOneAlone(stretches, column)) return WordCoding::ReadAsFields;
    word_columns.push_back(column);
  }
  if (word_columns.empty()) return WordCoding::Coded;

  // The ids of each stretch, column by column: those of its words, and of
  // the numbers of a stretch read again.
  const std::size_t count = stretches.size();
  std::vector<std::vector<TextIds>> ids(count, std::vector<TextIds>(word_columns.size()));
  // Columns of words are held as columns: their cells are read in place.
  std::vector<float> no_scratch;
  std::atomic<bool> failed{false};
  std::atomic<bool> too_many_texts{false};
  // A stretch is read again where a column of words may hold numbers in it:
  // where the filling found some beside its words or a number that is the
  // missing code, or where the stretch has no words in the column at all
  // and its cells hold numbers.
  std::vector<std::size_t> read_again;
  for (std::size_t k = 0; k < count; ++k) {
    const FilledStretch& stretch = stretches[k];
    bool numbers = stretch.numbers_beside_words || stretch.number_is_missing_code;
    for (std::size_t c = 0; c < word_columns.size(); ++c) {
      if (const ColumnWords* words = WordsOf(stretch, word_columns[c])) {
        ids[k][c] = words->ids;
      } else if (!numbers) {
        numbers = HoldsNumbers(data.Column(word_columns[c], no_scratch).subspan(stretch.first_case, stretch.cases));
      }
    }
    if (numbers) read_again.push_back(k);
  }
  ForEachChunk(read_again.size(), threads, [&](std::size_t first, std::size_t last) {
    for (std::size_t at = first; at < last; ++at) {
      StopIfRequested(stop);
      const std::size_t k = read_again[at];
      if (!IdentifyEntries(file, delimiter, stretches[k], word_columns, ids[k], data)) {
        const bool texts_left_over = std::any_of(ids[k].begin(), ids[k].end(), [](const TextIds& texts) {
          return texts.Texts().size() >= kTextIdLimit;
        });
        (texts_left_over ? too_many_texts : failed).store(true);
      }
    }
  });
  if (too_many_texts.load()) return WordCoding::ReadAsFields;
  if (failed.load()) return WordCoding::ReadFailure;

  // Each column's texts over all stretches, sorted, and for each stretch
  // the code each of its ids becomes.
  std::vector<TextCodes> codes(word_columns.size());
  std::vector<std::vector<std::vector<float>>> code_of_id(count, std::vector<std::vector<float>>(word_columns.size()));
  for (std::size_t c = 0; c < word_columns.size(); ++c) {
    std::vector<std::string>& texts = codes[c].texts;
    for (std::size_t k = 0; k < count; ++k) {
      texts.insert(texts.end(), ids[k][c].Texts().begin(), ids[k][c].Texts().end());
    }
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    for (std::size_t k = 0; k < count; ++k) {
      for (const std::string& text : ids[k][c].Texts()) {
        const auto code = std::lower_bound(texts.begin(), texts.end(), text) - texts.begin() + 1;
        code_of_id[k][c].push_back(static_cast<float>(code));
      }
    }
    for (const FilledStretch& stretch : stretches) {
      if (const ColumnWords* words = WordsOf(stretch, word_columns[c])) {
        codes[c].first_word_row = static_cast<std::int32_t>(stretch.first_case + words->first_word_line + 1);
        codes[c].first_word = words->first_word;
        break;
      }
    }
  }
  ForEachChunk(count, threads, [&](std::size_t first, std::size_t last) {
    for (std::size_t k = first; k < last; ++k) {
      for (std::size_t c = 0; c < word_columns.size(); ++c) {
        const std::span<const float> cells = data.Column(word_columns[c], no_scratch);
        const std::vector<float>& code = code_of_id[k][c];
        for (std::size_t row = stretches[k].first_case; row < stretches[k].first_case + stretches[k].cases; ++row) {
          std::uint32_t id = 0;
          if (ReadTextIdCell(cells[row], id)) {
            data.SetCell(static_cast<std::int32_t>(row + 1), word_columns[c], code[id]);
          }
        }
      }
    }
  });
  for (std::size_t c = 0; c < word_columns.size(); ++c) data.SetCodes(word_columns[c], std::move(codes[c]));
  return WordCoding::Coded;
}

}  // namespace quarn
