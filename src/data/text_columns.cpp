#include "data/text_columns.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/parallel_chunks.h"

namespace quarn {

namespace {

const ColumnWords* WordsOf(const FilledStretch& stretch, std::int32_t column) {
  const std::vector<ColumnWords>& columns = stretch.words->columns;
  const auto index = static_cast<std::size_t>(column);
  if (index >= columns.size() || columns[index].first_word_line < 0) return nullptr;
  return &columns[index];
}

// Texts in row 1 of the column and in no other row.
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

// The cell each text id of each stretch becomes in a column: its code in a
// text column, which gets its TextCodes, an invalid entry in a mixed one,
// which gets its InvalidEntries. False when a text column has more texts
// than `most_texts`.
bool CodeColumn(std::int32_t column, bool mixed, std::span<const FilledStretch> stretches, std::size_t most_texts,
                DataSet& data, std::vector<std::vector<float>>& cell_of_id) {
  const std::size_t count = stretches.size();
  cell_of_id.resize(count);
  std::vector<std::string_view> texts;
  std::vector<std::size_t> first_text_of(count, 0);
  InvalidEntries first;
  for (std::size_t k = 0; k < count; ++k) {
    first_text_of[k] = texts.size();
    const ColumnWords* words = WordsOf(stretches[k], column);
    if (words == nullptr) continue;
    if (first.first_row == 0) {
      first.first_row = static_cast<std::int32_t>(stretches[k].first_case + words->first_word_line + 1);
      first.first_text = words->first_word;
    }
    if (mixed) {
      cell_of_id[k].assign(words->ids.Texts().size(), kInvalidEntryCell);
    } else {
      texts.insert(texts.end(), words->ids.Texts().begin(), words->ids.Texts().end());
    }
  }
  if (mixed) {
    data.SetInvalidEntries(column, std::move(first));
    return true;
  }
  std::optional<SortedTexts> coded = SortTexts(texts, most_texts);
  if (!coded) return false;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t end = k + 1 < count ? first_text_of[k + 1] : texts.size();
    cell_of_id[k].assign(coded->codes.begin() + static_cast<std::ptrdiff_t>(first_text_of[k]),
                         coded->codes.begin() + static_cast<std::ptrdiff_t>(end));
  }
  data.SetCodes(column, TextCodes{std::move(coded->sorted), first.first_row, std::move(first.first_text)});
  return true;
}

}  // namespace

std::vector<std::int64_t> LinesShortOfColumns(const LineWidthCounts& lines_of_width, std::int32_t columns) {
  std::vector<std::int64_t> short_of(static_cast<std::size_t>(columns) + 1, 0);
  for (std::size_t column = 1; column < short_of.size(); ++column) {
    short_of[column] = short_of[column - 1] + lines_of_width[column - 1];
  }
  return short_of;
}

TextColumnCoding CodeTextColumns(bool names_given, bool row_1_numbers, std::span<const FilledStretch> stretches,
                                 std::int32_t threads, const StopRequest* stop, DataSet& data,
                                 std::size_t most_texts) {
  using Kind = TextColumnCoding::Kind;
  std::vector<std::int32_t> text_columns;
  // Where the names of a line of names would be: texts in row 1 alone.
  std::vector<bool> in_row_1_alone;
  for (std::int32_t column = 1; column <= data.VariableCount(); ++column) {
    const bool has_texts = std::any_of(stretches.begin(), stretches.end(), [&](const FilledStretch& stretch) {
      return WordsOf(stretch, column) != nullptr;
    });
    if (!has_texts) continue;
    if (column > data.ColumnCount()) return {Kind::ReadAsFields, column};
    text_columns.push_back(column);
    in_row_1_alone.push_back(!names_given && !row_1_numbers && WordsInRowOneAlone(stretches, column));
  }
  if (text_columns.empty()) return {};

  // The numbers of each column in each stretch: its cells that hold neither
  // a text nor missing, less the cells that the stretch's short lines do not
  // reach, which read 0 as well.
  const std::size_t count = stretches.size();
  // Text columns are held as columns: their cells are read in place.
  std::vector<std::vector<std::int64_t>> numbers(count, std::vector<std::int64_t>(text_columns.size()));
  ForEachChunk(count, threads, [&](std::size_t first, std::size_t last) {
    std::vector<float> no_scratch;
    for (std::size_t k = first; k < last; ++k) {
      StopIfRequested(stop);
      const FilledStretch& stretch = stretches[k];
      for (std::size_t c = 0; c < text_columns.size(); ++c) {
        const std::span<const float> cells =
            data.Column(text_columns[c], no_scratch).subspan(stretch.first_case, stretch.cases);
        numbers[k][c] = CountNumberCells(cells) - (*stretch.lines_short_of)[static_cast<std::size_t>(text_columns[c])];
      }
    }
  });

  const auto holds_numbers = [&numbers](std::size_t c) {
    return std::any_of(numbers.begin(), numbers.end(),
                       [c](const std::vector<std::int64_t>& in_stretch) { return in_stretch[c] > 0; });
  };
  for (std::size_t c = 0; c < text_columns.size(); ++c) {
    if (in_row_1_alone[c] && holds_numbers(c)) return {Kind::ReadAsFields, text_columns[c]};
  }

  // For each column, and each stretch, the cell each text id of the stretch becomes.
  std::vector<std::vector<std::vector<float>>> cell_of_id(text_columns.size());
  for (std::size_t c = 0; c < text_columns.size(); ++c) {
    if (!CodeColumn(text_columns[c], holds_numbers(c), stretches, most_texts, data, cell_of_id[c])) {
      return {Kind::TooManyTexts, text_columns[c]};
    }
  }
  ForEachChunk(count, threads, [&](std::size_t first, std::size_t last) {
    std::vector<float> no_scratch;
    for (std::size_t k = first; k < last; ++k) {
      const FilledStretch& stretch = stretches[k];
      for (std::size_t c = 0; c < text_columns.size(); ++c) {
        if (WordsOf(stretch, text_columns[c]) == nullptr) continue;
        const std::span<const float> cells = data.Column(text_columns[c], no_scratch);
        const std::vector<float>& cell_of = cell_of_id[c][k];
        for (std::size_t row = stretch.first_case; row < stretch.first_case + stretch.cases; ++row) {
          std::uint32_t id = 0;
          if (ReadTextIdCell(cells[row], id)) {
            data.SetCell(static_cast<std::int32_t>(row + 1), text_columns[c], cell_of[id]);
          }
        }
      }
    }
  });
  return {};
}

}  // namespace quarn
