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

// nlohmann's json frees a filled array or object through a vector that it
// allocates, which would end the program from a destructor where the memory
// has run out. The document is emptied from its leaves up instead: an empty
// array or object is freed without allocating.
void EmptyFromTheLeaves(Json& value) {
  if (value.is_array()) {
    Json::array_t& items = value.get_ref<Json::array_t&>();
    while (!items.empty()) {
      EmptyFromTheLeaves(items.back());
      items.pop_back();
    }
  } else if (value.is_object()) {
    Json::object_t& members = value.get_ref<Json::object_t&>();
    while (!members.empty()) {
      EmptyFromTheLeaves(members.back().second);
      members.pop_back();
    }
  }
}

// The document, built in place and emptied from its leaves up however its
// writing ends.
struct JsonTree {
  JsonTree() = default;
  JsonTree(const JsonTree&) = delete;
  JsonTree& operator=(const JsonTree&) = delete;
  ~JsonTree() { EmptyFromTheLeaves(root); }
  Json root = Json::object();
};

}  // namespace

std::string JsonDocument(const ExportDocument& document) {
  JsonTree tree;
  // An object that grows copies its members (their keys are const), and then
  // frees the old copies, which for a filled member allocates: the objects
  // that hold arrays and objects are given their room first.
  tree.root.get_ref<Json::object_t&>().reserve(2);
  Json& settings = tree.root["settings"] = Json::object();
  for (const SettingRow& row : document.settings) settings[row.key] = CellJson(row.value);
  Json& tables = tree.root["tables"] = Json::object();
  tables.get_ref<Json::object_t&>().reserve(document.tables.size());
  for (const ExportTable& table : document.tables) {
    Json& rows = tables[table.name] = Json::array();
    for (const std::vector<ExportCell>& cells : table.rows) {
      Json& row = rows.emplace_back(Json::object());
      for (std::size_t i = 0; i < table.columns.size() && i < cells.size(); ++i) {
        row[table.columns[i]] = CellJson(cells[i]);
      }
    }
  }
  // A text that is not UTF-8 (a Latin-1 file name) has its bad bytes replaced
  // rather than failing the export.
  return tree.root.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace quarn
