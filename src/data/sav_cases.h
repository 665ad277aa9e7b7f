#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/data_set.h"

namespace quarn {

// What the decoding of a .sav file's cases needs of each of its variables,
// in dictionary order, as ReadStat read them from the dictionary.
struct SavVariable {
  bool is_string = false;
  // The values the file declares missing, each a closed range (lo == hi for
  // a single value).
  std::vector<std::pair<double, double>> missing_ranges;
};

enum class SavCasesOutcome {
  Decoded,
  // The data ends before the number of cases the header announces.
  TooFewCases,
  // Something this decoder leaves to ReadStat: another byte order, the
  // zlib compression or another bias, very long strings, a header that
  // counts no case or (when compressed) does not count them, declared
  // missing texts, a text other than printable ASCII,
  // printable UTF-8 in a UTF-8 file or text of a single-byte code page, a
  // record it does not know.
  NotHandled,
};

// The cases of an uncompressed or bytecode-compressed .sav file, decoded as
// ReadStat decodes them.
struct SavCases {
  SavCasesOutcome outcome = SavCasesOutcome::NotHandled;
  // Every cell of a numeric variable, MISSING_CODE where a value is missing;
  // a string variable's cell is 0 where it has a text and MISSING_CODE where
  // the text is empty.
  DataSet data;
  // texts[k][case] for a string variable k (from 0); empty for a numeric one.
  std::vector<std::vector<std::string>> texts;
};

// Reads the dictionary's layout itself and decodes the data records that
// follow it. `keep_user_missing` keeps the declared missing values as values
// (the system-missing value stays missing).
SavCases DecodeSavCases(const std::string& path, const std::vector<SavVariable>& variables, bool keep_user_missing);

}  // namespace quarn
