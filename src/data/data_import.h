#pragma once

#include <string>
#include <variant>

#include "data/message.h"
#include "data/data_set.h"

namespace quarn {

enum class Delimiter { Space, Comma, Tab };

inline constexpr const char* kDataEditorTitle = "Data Editor";

// Reads a delimited data file into a new data set. Either the whole file is
// imported or nothing is: on a refusal the caller keeps its data set and gets
// the "Data Editor" message that says why.
std::variant<DataSet, Message> ImportDataFile(const std::string& path, Delimiter delimiter);

// The three report lines of an import and the four empty lines after them.
std::string ImportReport(const std::string& path, const DataSet& data);

}  // namespace quarn
