#pragma once

#include <string>
#include <vector>

#include "data/data_set.h"

namespace quarn {

// How a front end names the choices that read a file otherwise than by
// default: quarn-batch's options, the desktop program's commands.
struct ImportChoiceNames {
  std::string short_lines_missing;  // the cells a short line lacks are missing
  std::string skip_empty_lines;     // an empty line is no case
  std::string whitespace;           // runs of blanks and tabs are one delimiter
};

// What an import found that is likely a mistake though the data set holds it
// as the rules say, or what it read beyond the rules: a file read as
// Windows-1252, a line of names one name short, the codes that the texts of
// a text column became and the first text of a mixed column (column by
// column), the columns of a space-delimited file that are empty on every
// line, short lines and empty lines. One sentence for each, in that order,
// naming the choice that reads the file otherwise where there is one; none
// for a clean file. `short_lines_missing` tells how the cells a short line
// lacks were read.
std::vector<std::string> ImportNotes(const DataSet& data, bool short_lines_missing, const ImportChoiceNames& choices);

// "3" or, when the variable has a name, "3 (sex)".
std::string VariableCalled(const DataSet& data, std::int32_t variable);
// "Column 3" or "Column 3 (sex)".
std::string ColumnCalled(const DataSet& data, std::int32_t variable);

}  // namespace quarn
