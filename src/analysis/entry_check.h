#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/analysis_request.h"
#include "data/data_set.h"
#include "data/message.h"

namespace quarn {

// How an analysis reads a variable: as numbers (an item, a matching
// variable, a variable of Descriptives), for which the texts of a text
// column are no numbers, or as categories (a grouping variable, a variable
// counted by Frequencies), for which a text column's codes stand.
enum class VariableUse { Numbers, Categories };

struct VariableRead {
  std::int32_t variable = 0;
  VariableUse use = VariableUse::Numbers;
};

// The variables a checked group analysis reads: its items, its grouping
// variable and, when it stratifies by one, its external matching variable.
std::vector<VariableRead> VariablesReadBy(const AnalysisRequest& request);

// The first entry these variables hold that an analysis cannot read, in file
// order (lowest row first, then lowest column): a text of a mixed column,
// or of a text column read as numbers. Its refusal is the one the import
// gives an invalid entry, "Row r of Column c has an invalid entry for
// analysis." titled "Data Editor"; none when every entry can be read.
std::optional<Message> FirstInvalidEntry(const DataSet& data, std::span<const VariableRead> variables);

}  // namespace quarn
