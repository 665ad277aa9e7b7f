#pragma once

#include <string>

#include "export/export_table.h"

namespace quarn {

// The shortest text that reads back to the same double (or 32-bit float),
// with "." as the decimal point whatever the locale; a negative zero is "0".
// Empty for a number that is not finite.
std::string ShortestText(double value);
std::string ShortestText(float value);

// The number of a cell as the export writes it unrounded: a statistic's
// value before the report rounded it, a float as its shortest float text
// read as a double. Empty for a missing or non-finite number and for a cell
// that holds no number.
std::string UnroundedText(const ExportCell& cell);

}  // namespace quarn
