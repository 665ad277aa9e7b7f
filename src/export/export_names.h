#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/data_set.h"
#include "export/export_table.h"

namespace quarn {

// How the tables of an export name a run's variables: beside its number, a
// variable's `name` is the name the data file gives it (i05), else "Var 6";
// the HTML page names it as its graphs do ("Var 6 (i05)"). Where any
// variable of the run has a label, a `label` column follows the name (NA
// for a variable without one), so that the tables of a file without labels
// keep their columns.
class ExportNames {
public:
  enum class Style { DataFile, AsGraphs };

  ExportNames() = default;
  ExportNames(const VariableDescriptions& variables, Style style);

  // "variable", "name" and, where the run has labels, "label".
  std::vector<std::string> Columns() const;
  // The cells of those columns for a variable.
  std::vector<ExportCell> Cells(std::int32_t variable) const;

private:
  const VariableDescriptions* variables_ = nullptr;
  Style style_ = Style::DataFile;
  bool labelled_ = false;
};

// The columns of the names followed by `more`.
std::vector<std::string> NamedColumns(const ExportNames& names, const std::vector<std::string>& more);
// The cells of a variable's names followed by `cells`.
template <typename... Cells>
std::vector<ExportCell> NamedRow(const ExportNames& names, std::int32_t variable, Cells&&... cells) {
  std::vector<ExportCell> row = names.Cells(variable);
  row.reserve(row.size() + sizeof...(cells));
  (row.emplace_back(std::forward<Cells>(cells)), ...);
  return row;
}

}  // namespace quarn
