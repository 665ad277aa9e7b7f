#include "export/csv_export.h"

#include "export/unrounded_text.h"

namespace quarn {

namespace {

constexpr const char* kRecordEnd = "\r\n";
constexpr const char* kMissing = "NA";

void AppendText(std::string& out, const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendCell(std::string& out, const ExportCell& cell) {
  if (const std::string* text = std::get_if<std::string>(&cell)) {
    AppendText(out, *text);
  } else if (const bool* flag = std::get_if<bool>(&cell)) {
    out += *flag ? "TRUE" : "FALSE";
  } else {
    const std::string number = UnroundedText(cell);
    out += number.empty() ? kMissing : number;
  }
}

void AppendRecord(std::string& out, const std::vector<ExportCell>& cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += ',';
    AppendCell(out, cells[i]);
  }
  out += kRecordEnd;
}

}  // namespace

std::string CsvTable(const ExportTable& table) {
  std::string out;
  out.reserve(64 * (table.rows.size() + 1));
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (i > 0) out += ',';
    AppendText(out, table.columns[i]);
  }
  out += kRecordEnd;
  for (const std::vector<ExportCell>& row : table.rows) AppendRecord(out, row);
  return out;
}

std::string CsvSettings(const std::vector<SettingRow>& settings) {
  std::string out = std::string("key,value") + kRecordEnd;
  for (const SettingRow& row : settings) AppendRecord(out, {row.key, row.value});
  return out;
}

std::vector<std::pair<std::string, std::string>> CsvFiles(const std::string& base, const ExportDocument& document) {
  std::vector<std::pair<std::string, std::string>> files;
  files.emplace_back(base + "_run.csv", CsvSettings(document.settings));
  for (const ExportTable& table : document.tables) files.emplace_back(base + "_" + table.name + ".csv", CsvTable(table));
  return files;
}

}  // namespace quarn
