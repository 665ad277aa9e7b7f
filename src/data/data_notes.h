#pragma once

#include <string>
#include <vector>

#include "data/data_set.h"

namespace quarn {

// What an import found that is likely a mistake though the data set holds it
// as the rules say: the codes that the texts of a text column became and the
// first text of a mixed column (column by column), short lines and empty
// lines. One sentence for each, in that order; none for a clean file.
// `short_lines_missing` tells how the cells a short line lacks were read.
std::vector<std::string> ImportNotes(const DataSet& data, bool short_lines_missing);

// "3" or, when the variable has a name, "3 (sex)".
std::string VariableCalled(const DataSet& data, std::int32_t variable);
// "Column 3" or "Column 3 (sex)".
std::string ColumnCalled(const DataSet& data, std::int32_t variable);

}  // namespace quarn
