#include "export/variables_export.h"

#include <cmath>
#include <string>

#include "numbers/result.h"

namespace quarn {

namespace {

ExportCell TextOrNa(const std::string& text) { return text.empty() ? ExportCell{} : ExportCell{text}; }

// A code as a whole number where it is one (and within a 64-bit integer),
// else as its 32-bit float.
ExportCell Code(float code) {
  constexpr float kLimit = 9.2e18f;
  if (std::trunc(code) == code && std::fabs(code) < kLimit) return static_cast<std::int64_t>(code);
  return Result::Float(code);
}

}  // namespace

std::vector<ExportTable> VariablesExport(const VariableDescriptions& variables) {
  if (variables.empty()) return {};
  ExportTable names{"variables", {"variable", "name", "label"}, {}};
  ExportTable value_labels{"value_labels", {"variable", "value", "label"}, {}};
  for (const auto& [variable, description] : variables) {
    names.rows.push_back({std::int64_t{variable}, TextOrNa(description.name), TextOrNa(description.label)});
    for (const auto& [code, label] : description.value_labels) {
      value_labels.rows.push_back({std::int64_t{variable}, Code(code), ExportCell{label}});
    }
  }
  return {std::move(names), std::move(value_labels)};
}

}  // namespace quarn
