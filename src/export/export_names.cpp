#include "export/export_names.h"

#include <algorithm>

#include "analysis/report_frame.h"
#include "graphs/graph_names.h"

namespace quarn {

ExportNames::ExportNames(const VariableDescriptions& variables, Style style)
    : variables_(&variables),
      style_(style),
      labelled_(std::any_of(variables.begin(), variables.end(),
                            [](const auto& described) { return !described.second.label.empty(); })) {}

std::vector<std::string> ExportNames::Columns() const {
  if (labelled_) return {"variable", "name", "label"};
  return {"variable", "name"};
}

std::vector<ExportCell> ExportNames::Cells(std::int32_t variable) const {
  const VariableDescription* described = nullptr;
  if (variables_ != nullptr) {
    const auto found = variables_->find(variable);
    if (found != variables_->end()) described = &found->second;
  }
  std::vector<ExportCell> cells{std::int64_t{variable}};
  if (style_ == Style::AsGraphs && variables_ != nullptr) {
    cells.emplace_back(GraphVariableName(variable, *variables_));
  } else {
    cells.emplace_back(described != nullptr && !described->name.empty() ? described->name : VariableName(variable));
  }
  if (labelled_) {
    cells.push_back(described != nullptr && !described->label.empty() ? ExportCell{described->label} : ExportCell{});
  }
  return cells;
}

std::vector<std::string> NamedColumns(const ExportNames& names, const std::vector<std::string>& more) {
  std::vector<std::string> columns = names.Columns();
  columns.insert(columns.end(), more.begin(), more.end());
  return columns;
}

}  // namespace quarn
