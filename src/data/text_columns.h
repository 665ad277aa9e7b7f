#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "data/data_set.h"
#include "data/stop_request.h"
#include "data/stretch_words.h"
#include "data/text_codes.h"

namespace quarn {

// One stretch of a file as the filling stored it, with the texts it met.
struct FilledStretch {
  std::size_t first_case = 0;
  std::size_t cases = 0;
  const StretchWords* words = nullptr;
  // Entry c: the lines of the stretch too short to reach column c, as the
  // first reading measured them (LinesShortOfColumns); the cells they do not
  // reach read 0 without being numbers.
  const std::vector<std::int64_t>* lines_short_of = nullptr;
};

// Entry c (0..columns) of the lines of these widths: how many are too short
// to reach column c.
std::vector<std::int64_t> LinesShortOfColumns(const LineWidthCounts& lines_of_width, std::int32_t columns);

struct TextColumnCoding {
  // ReadAsFields where only the reading of fields gives the file's data set
  // or message: texts in a column held line by line, or a row 1 that may be
  // a line of names not declared as one (texts and no number, and a column
  // whose only text is in row 1 holds numbers).
  // TooManyTexts: `column` is a text column of more distinct texts than the
  // codes tell apart.
  enum class Kind { Coded, ReadAsFields, TooManyTexts };
  Kind kind = Kind::Coded;
  std::int32_t column = 0;
};

// Gives the columns that hold texts what the rules make of them. A text
// column, whose entries are all texts or missing, gets its codes: its
// distinct texts over the whole file, in sorted order, become 1, 2, ... A
// mixed column, which holds numbers too, keeps its numbers; its texts are
// invalid entries (kInvalidEntryCell), and the column its InvalidEntries.
// Until then the cells of texts hold their ids. `row_1_numbers`: the
// first case holds a number that is not the missing code.
TextColumnCoding CodeTextColumns(bool names_given, bool row_1_numbers, std::span<const FilledStretch> stretches,
                                 std::int32_t threads, const StopRequest* stop, DataSet& data,
                                 std::size_t most_texts = kMostTextCodes);

}  // namespace quarn
