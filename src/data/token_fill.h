#pragma once

#include <cstddef>
#include <cstdint>

#include "data/data_set.h"
#include "data/regular_file.h"
#include "data/stop_request.h"
#include "data/stretch_words.h"

namespace quarn {

// The lines of one stretch of a file that the second reading stores, as the
// first reading found them.
struct FillPlan {
  // The stretch starts at the start of the file, after a byte-order mark if
  // the file has one, or else at the start of a line.
  bool at_file_start = true;
  std::int64_t begin = 0;
  // Just after the line end of the stretch's last line, or -1: to the end of
  // the file.
  std::int64_t end = -1;
  // The case of the first line (from 0) and where its cells held line by
  // line start.
  std::size_t first_case = 0;
  std::size_t first_line_cell = 0;
  // The lines of each width still to come; counted down as they are read.
  LineWidthCounts* lines_of_width = nullptr;
  // Strict: the stretch is one of several read at once, and anything the
  // first reading did not find there (a stretch that does not start or end
  // at a line end, a line of a width not expected) ends it as Inconsistent.
  // Otherwise the stretch is the whole file, read as one pass would: the
  // first refusal in file order, and a file of other widths refused at the end.
  bool strict = false;
  // The first line of the file holds the variable names: the cases start
  // after it.
  bool names_line = false;
};

struct FillOutcome {
  // NeedsFields: a quoted field holds a line end, which the first reading
  // counted as the line's own, or a column has more distinct texts than ids;
  // only the reading of fields reads such a file.
  enum class Kind { Filled, InvalidEntry, TooManyVariables, LineTooLong, ReadFailure, Inconsistent, NeedsFields };
  Kind kind = Kind::Filled;
  // The row (from 1) and column (from 1) that the refusal names.
  std::int64_t row = 0;
  std::int64_t column = 0;
  // The first line (row from 1) with fewer tokens than the widest line but
  // some, and the first empty line; 0 when the stretch has none.
  std::int64_t first_short_row = 0;
  std::int64_t first_empty_row = 0;
  // Entries that only the rules of spreadsheet files read (a quoted field,
  // "NA", a decimal comma, a text) came before the outcome.
  bool field_entries = false;
  // The texts of the stretch, their cells holding the ids of their texts.
  StretchWords words;
  // The stretch starts the file, and its first line holds a number that is
  // not the missing code.
  bool first_line_numbers = false;
};

// Reads the stretch in blocks of block_size, classifies its tokens and
// stores its lines in the data set. Entries are read by the rules of
// spreadsheet files: a field in double quotes without a line end in it (the
// first reading counted its delimiters as the field's own), "NA", with a
// semicolon as delimiter a decimal comma, and texts. A stop request set
// before a block ends the reading with WorkStopped.
FillOutcome FillLines(const RegularFile& file, const FillPlan& plan, char delimiter, std::size_t block_size,
                      DataSet& data, const StopRequest* stop = nullptr);

}  // namespace quarn
