#include "export/json_export.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "export/unrounded_text.h"

namespace quarn {

namespace {

using Json = nlohmann::ordered_json;

Json CellJson(const ExportCell& cell) {
  if (const std::string* text = std::get_if<std::string>(&cell)) return *text;
  if (const bool* flag = std::get_if<bool>(&cell)) return *flag;
  if (const std::int64_t* whole = std::get_if<std::int64_t>(&cell)) return *whole;
  if (const Result* result = std::get_if<Result>(&cell); result != nullptr && result->kind() == Result::Kind::Integer) {
    return result->IntegerValue();
  }
  // Through the CSV's text, so that a 32-bit float is the double of its
  // shortest decimal text (0.1, not 0.100000001490116) in both exports.
  const std::string number = UnroundedText(cell);
  if (number.empty()) return nullptr;
  double value = 0.0;
  std::from_chars(number.data(), number.data() + number.size(), value);
  return value;
}

}  // namespace

std::string JsonDocument(const ExportDocument& document) {
  Json settings = Json::object();
  for (const SettingRow& row : document.settings) settings[row.key] = CellJson(row.value);
  Json tables = Json::object();
  for (const ExportTable& table : document.tables) {
    Json rows = Json::array();
    for (const std::vector<ExportCell>& cells : table.rows) {
      Json row = Json::object();
      for (std::size_t i = 0; i < table.columns.size() && i < cells.size(); ++i) row[table.columns[i]] = CellJson(cells[i]);
      rows.push_back(std::move(row));
    }
    tables[table.name] = std::move(rows);
  }
  Json root = Json::object();
  root["settings"] = std::move(settings);
  root["tables"] = std::move(tables);
  // A text that is not UTF-8 (a Latin-1 file name) has its bad bytes replaced
  // rather than failing the export.
  return root.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace quarn
