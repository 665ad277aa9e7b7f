#include "export/export_files.h"

#include "data/output_file.h"
#include "export/csv_export.h"
#include "export/json_export.h"

namespace quarn {

namespace {

bool EndsWith(const std::string& text, std::string_view ending) {
  return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

std::optional<Message> UnderExportTitle(std::optional<Message> failed) {
  if (failed) failed->title = kExportResultsTitle;
  return failed;
}

}  // namespace

ExportFormat ExportFormatOf(const std::string& target) {
  if (EndsWith(target, ".json")) return ExportFormat::Json;
  if (EndsWith(target, ".html")) return ExportFormat::Html;
  return ExportFormat::Csv;
}

std::string ExportTargetName(const std::string& typed_name, ExportFormat format) {
  switch (format) {
    case ExportFormat::Json: return EndsWith(typed_name, ".json") ? typed_name : typed_name + ".json";
    case ExportFormat::Html: return EndsWith(typed_name, ".html") ? typed_name : typed_name + ".html";
    case ExportFormat::Csv: break;
  }
  return EndsWith(typed_name, ".csv") ? typed_name.substr(0, typed_name.size() - 4) : typed_name;
}

std::optional<Message> WriteExport(const std::string& target, ExportFormat format, const ExportDocument& document,
                                   const std::string& title, const std::vector<HtmlGraph>& graphs) {
  switch (format) {
    case ExportFormat::Json: return UnderExportTitle(SaveOutputFile(target, JsonDocument(document)));
    case ExportFormat::Html: return UnderExportTitle(SaveOutputFile(target, HtmlPage(title, document, graphs)));
    case ExportFormat::Csv: break;
  }
  return UnderExportTitle(SaveOutputFiles(CsvFiles(target, document)));
}

}  // namespace quarn
