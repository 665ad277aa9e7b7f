#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/message.h"
#include "export/export_table.h"
#include "export/html_export.h"

namespace quarn {

inline constexpr const char* kExportResultsTitle = "Export Results";

enum class ExportFormat { Csv, Json, Html };

// The format a --results target asks for: FILE.json and FILE.html name one
// file, any other name is the BASE of the CSV files.
ExportFormat ExportFormatOf(const std::string& target);

// The target a typed name stands for in the chosen format: FILE.json and
// FILE.html get their extension unless they have it; a CSV BASE loses a
// ".csv" typed after it, since the files add their own endings.
std::string ExportTargetName(const std::string& typed_name, ExportFormat format);

// Writes the export of a run: the CSV files BASE_run.csv and BASE_name.csv
// of every table, or the one JSON or HTML file. Each file goes to a
// temporary file beside it that is renamed over it once written in full, so
// no file is ever left half-written; the CSV files are renamed only once
// every one of them is written (see SaveOutputFiles), so that a failed
// export leaves the files of the one before it together. The file that
// cannot be written stops the export with its "Export Results" message.
std::optional<Message> WriteExport(const std::string& target, ExportFormat format, const ExportDocument& document,
                                   const std::string& title, const std::vector<HtmlGraph>& graphs);

}  // namespace quarn
