#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "data/data_set.h"
#include "data/regular_file.h"
#include "data/stop_request.h"
#include "data/stretch_words.h"

namespace quarn {

// One stretch of a file as the filling stored it, with the words it met.
struct FilledStretch {
  // The first byte of its first line, and just after the line end of its
  // last line (-1: to the end of the file).
  std::int64_t begin = 0;
  std::int64_t end = -1;
  std::size_t first_case = 0;
  std::size_t cases = 0;
  const StretchWords* words = nullptr;
  // Some column with words in the stretch holds numbers there too.
  bool numbers_beside_words = false;
  // A number of the stretch is the missing code, which its cell cannot tell
  // from a missing entry.
  bool number_is_missing_code = false;
};

enum class WordCoding { Coded, ReadAsFields, ReadFailure };

// Gives the columns that hold words their text codes: the distinct texts of
// a column over the whole file, numbers in it too as they stand, in sorted
// order, become 1, 2, ... The cells of its texts hold their ids until then;
// a stretch whose cells of such a column hold numbers is read again for the
// texts of those numbers. ReadAsFields where only the reading of fields
// gives the file's data set or message: a column of words held line by
// line, words in row 1 of a column alone (perhaps a line of names that is
// not declared as one), or more distinct texts in a stretch than ids.
// ReadFailure when the file no longer has the lines the filling stored.
WordCoding CodeWordColumns(const RegularFile& file, char delimiter, bool names_given,
                           std::span<const FilledStretch> stretches, std::int32_t threads, const StopRequest* stop,
                           DataSet& data);

}  // namespace quarn
