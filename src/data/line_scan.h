#pragma once

#include <cstddef>
#include <cstdint>

#include "data/data_set.h"
#include "data/regular_file.h"
#include "data/stop_request.h"

namespace quarn {

// Part of a line: its characters (a line end's LF that belongs to the CR
// before it not counted) and its delimiters.
struct LineSegment {
  std::int64_t length = 0;
  std::int64_t delimiters = 0;
};

// The tokens of a line: none when it is empty, else one more than its
// delimiters; above MAX_VARIABLES counts as MAX_VARIABLES (such a line is
// refused when it is read).
inline std::size_t LineWidth(const LineSegment& line) {
  if (line.length == 0) return 0;
  return line.delimiters + 1 >= MAX_VARIABLES ? static_cast<std::size_t>(MAX_VARIABLES)
                                              : static_cast<std::size_t>(line.delimiters + 1);
}

// What the first reading finds in one stretch of a file. A line ends at CR
// LF, a lone CR or a lone LF; the line end of a line is in the stretch when
// its CR, or its LF without a CR before it, is.
struct ScannedLines {
  bool read_failed = false;
  int error = 0;
  // The file ended before the end of the stretch.
  bool ended_early = false;
  // Whether the stretch holds a line end.
  bool has_line_end = false;
  // A delimiter or a line end of the stretch may lie inside a quoted field:
  // its lines' widths are to be counted by CountQuotedWidths.
  bool may_quote_delimiter = false;
  // The stretch holds an odd number of double quotes.
  bool odd_quotes = false;
  // Before the first line end (the whole stretch without one): the end of a
  // line that started before the stretch.
  LineSegment head;
  // The lines between the first line end and the last, by width.
  LineWidthCounts inner_widths{};
  std::int64_t inner_lines = 0;
  // The first of those lines longer than MAX_LINE_LENGTH (from 0), or -1.
  std::int64_t first_long_inner_line = -1;
  // After the last line end: the start of a line that ends later.
  LineSegment tail;
  // The offset in the file just after the last line end.
  std::int64_t after_last_line_end = 0;
};

// Scans the bytes begin..end - 1 of the file (to its end when end is -1) in
// blocks of block_size: a look at each byte for the line ends and the
// delimiters, nothing more. A stop request set before a block ends the scan
// with WorkStopped.
ScannedLines ScanLines(const RegularFile& file, std::int64_t begin, std::int64_t end, char delimiter,
                       std::size_t block_size, const StopRequest* stop = nullptr);

// The lines of a stretch that starts at the start of a line, by width, as
// the reading of fields splits them: a field that starts with a double quote
// runs to the next lone double quote, and the delimiters inside it separate
// nothing. Slower than ScanLines, for the stretches where a delimiter may
// lie inside quotes.
struct QuotedWidths {
  bool read_failed = false;
  // A quoted field holds a line end or is never closed: the lines are not
  // the ones ScanLines found, and only the reading of fields reads them.
  bool line_end_in_quotes = false;
  LineWidthCounts widths{};
};

// Counts the lines of the bytes begin..end - 1 (to the end of the file when
// end is -1), the last one also when it has no line end. A stop request set
// before a block ends the count with WorkStopped.
QuotedWidths CountQuotedWidths(const RegularFile& file, std::int64_t begin, std::int64_t end, char delimiter,
                               std::size_t block_size, const StopRequest* stop = nullptr);

// Where the first record longer than MAX_LINE_LENGTH starts, as the reading
// of fields splits the records of the bytes from `begin` to the end of the
// file: a field that starts with a double quote runs to the next lone double
// quote, line ends and all, and a quote never closed runs to the end. The
// reading of fields needs no byte past that record's first MAX_LINE_LENGTH
// + 1 to refuse it (or a row before it). A stop request set before a block
// ends the search with WorkStopped.
struct LongRecord {
  bool read_failed = false;
  // -1 when no record is longer.
  std::int64_t start = -1;
};
LongRecord FindFirstLongRecord(const RegularFile& file, std::int64_t begin, char delimiter, std::size_t block_size,
                               const StopRequest* stop = nullptr);

}  // namespace quarn
