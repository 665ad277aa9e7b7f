#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/data_import.h"
#include "data/data_set.h"

namespace quarn {

// What the import of a text file reads beyond the rules of the format, once
// the file is read by them.

// Whether the file begins with a UTF-8 byte-order mark, which says that it
// is UTF-8 whatever bytes it holds.
bool StartsWithUtf8Mark(const std::string& path);

// Of the columns missing on every line of a space-delimited file, those
// whose every value is empty rather than ".": what values aligned by runs of
// blanks, or lines that start or end with a blank, give. The file's lines
// are read again, which happens only when a column is missing throughout.
std::vector<std::int32_t> EmptyColumns(const std::string& path, const DataSet& data, const ImportOptions& options);

// A line of names one name short of the lines of values, as R's write.table
// writes a file with row names, names the columns from the second on: the
// first holds the row names. Where a line is short, or the last column is
// missing on every line (a delimiter at the end of each line rather than a
// column the names leave out), the names stay as they are.
void NameColumnsFromTheSecond(DataSet& data);

}  // namespace quarn
