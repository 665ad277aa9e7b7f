#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "data/message.h"
#include "data/data_set.h"

namespace quarn {

enum class Delimiter { Space, Comma, Tab };

inline constexpr const char* kDataEditorTitle = "Data Editor";

// The most characters a line of a data file may have, its line end not counted.
inline constexpr std::size_t MAX_LINE_LENGTH = 1048576;

// Reads a delimited data file into a new data set. Either the whole file is
// imported or nothing is: on a refusal the caller keeps its data set and gets
// the "Data Editor" message that says why. Running out of memory is such a
// refusal too.
std::variant<DataSet, Message> ImportDataFile(const std::string& path, Delimiter delimiter);

// The same with a lower limit than INT32_MAX on the number of cases, so that
// the refusal of a file with too many lines can be tried on a small file.
std::variant<DataSet, Message> ImportDataFile(const std::string& path, Delimiter delimiter, std::int32_t max_cases);

// The three report lines of an import and the four empty lines after them.
std::string ImportReport(const std::string& path, const DataSet& data);

}  // namespace quarn
