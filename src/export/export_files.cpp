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

const std::vector<ExportFormatEntry>& ExportFormats() {
  static const std::vector<ExportFormatEntry> formats{
      {.format = ExportFormat::Csv,
       .ending = ".csv",
       .file_type = "CSV files (*.csv)",
       .one_file = false,
       .write = [](const std::string& base, const ExportDocument& document, const std::string&,
                   const std::vector<HtmlGraph>&) { return SaveOutputFiles(CsvFiles(base, document)); }},
      {.format = ExportFormat::Json,
       .ending = ".json",
       .file_type = "JSON (*.json)",
       .write = [](const std::string& target, const ExportDocument& document, const std::string&,
                   const std::vector<HtmlGraph>&) { return SaveOutputFile(target, JsonDocument(document)); }},
      {.format = ExportFormat::Html,
       .ending = ".html",
       .file_type = "HTML page (*.html)",
       .write = [](const std::string& target, const ExportDocument& document, const std::string& title,
                   const std::vector<HtmlGraph>& graphs) {
         return SaveOutputFile(target, HtmlPage(title, document, graphs));
       }},
  };
  return formats;
}

const ExportFormatEntry& ExportFormatEntryOf(ExportFormat format) {
  for (const ExportFormatEntry& entry : ExportFormats()) {
    if (entry.format == format) return entry;
  }
  return ExportFormats().front();
}

ExportFormat ExportFormatOf(const std::string& target) {
  for (const ExportFormatEntry& entry : ExportFormats()) {
    if (entry.one_file && EndsWith(target, entry.ending)) return entry.format;
  }
  return ExportFormats().front().format;
}

std::string ExportTargetName(const std::string& typed_name, ExportFormat format) {
  const ExportFormatEntry& entry = ExportFormatEntryOf(format);
  const bool ends = EndsWith(typed_name, entry.ending);
  if (entry.one_file) return ends ? typed_name : typed_name + std::string(entry.ending);
  return ends ? typed_name.substr(0, typed_name.size() - entry.ending.size()) : typed_name;
}

std::optional<Message> WriteExport(const std::string& target, ExportFormat format, const ExportDocument& document,
                                   const std::string& title, const std::vector<HtmlGraph>& graphs) {
  return UnderExportTitle(ExportFormatEntryOf(format).write(target, document, title, graphs));
}

}  // namespace quarn
