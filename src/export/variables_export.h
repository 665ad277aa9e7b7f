#pragma once

#include <vector>

#include "data/data_set.h"
#include "export/export_table.h"

namespace quarn {

// The tables of what the data file told of a run's variables: "variables"
// (variable, name, label) and "value_labels" (variable, value, label), one
// row per variable and per labelled code, by variable number and code. None
// when no variable of the run has a name, a label or value labels; NA for a
// name or label a variable does not have.
std::vector<ExportTable> VariablesExport(const VariableDescriptions& variables);

}  // namespace quarn
