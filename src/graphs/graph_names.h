#pragma once

#include <cstdint>
#include <string>

#include "analysis/analysis_request.h"
#include "data/data_set.h"

namespace quarn {

// How a graph names a variable: "Var 6", or "Var 6 (S2WantShout)" where the
// data set named it.
std::string GraphVariableName(std::int32_t variable, const VariableDescriptions& variables);

// A group's value as typed, followed by the label the grouping variable
// gives its code where it has one and the value is not that label typed:
// 1 "Male", but M for a text M.
std::string GraphGroupValue(const std::string& typed, float value, std::int32_t group_var,
                            const VariableDescriptions& variables);

// The groups of a two-group run as a title names them:
// "reference Var 27 (Sex) = 2 "male", focal Var 27 (Sex) = 1 "female"".
std::string GraphGroupsText(const AnalysisRequest& request, const VariableDescriptions& variables);

}  // namespace quarn
