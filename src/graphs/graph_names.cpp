#include "graphs/graph_names.h"

#include "analysis/report_frame.h"
#include "data/entry_kind.h"

namespace quarn {

std::string GraphVariableName(std::int32_t variable, const VariableDescriptions& variables) {
  const auto described = variables.find(variable);
  if (described == variables.end() || described->second.name.empty()) return VariableName(variable);
  return VariableName(variable) + " (" + described->second.name + ")";
}

std::string GraphGroupValue(const std::string& typed, float value, std::int32_t group_var,
                            const VariableDescriptions& variables) {
  const auto described = variables.find(group_var);
  if (described == variables.end()) return typed;
  const auto label = described->second.value_labels.find(value);
  // A text of a text column is its code's label already.
  if (label == described->second.value_labels.end() || label->second == TextOfEntry(typed)) return typed;
  return typed + " \"" + label->second + "\"";
}

std::string GraphGroupsText(const AnalysisRequest& request, const VariableDescriptions& variables) {
  const std::string group = GraphVariableName(request.GroupVar, variables);
  return "reference " + group + " = " +
         GraphGroupValue(request.ReferenceText, request.ReferenceValue, request.GroupVar, variables) + ", focal " +
         group + " = " + GraphGroupValue(request.FocalText, request.FocalValue, request.GroupVar, variables);
}

}  // namespace quarn
