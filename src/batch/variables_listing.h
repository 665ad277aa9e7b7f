#pragma once

#include <string>

#include "data/data_set.h"

namespace quarn {

// What --variables prints: a heading line and one line per variable with its
// number, its name and label in the data file, its kind (numbers, text codes,
// or mixed: numbers with texts among them) and its value labels, as
// 1 "Male", 2 "Female"; columns aligned by blanks, lines ending in LF.
// Names and labels are written with their control characters escaped, so
// that each variable fills one line.
std::string VariablesListing(const DataSet& data);

}  // namespace quarn
