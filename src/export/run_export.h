#pragma once

#include <functional>
#include <optional>
#include <string>

#include "catalog.h"
#include "data/message.h"
#include "export/export_files.h"
#include "export/export_names.h"
#include "export/export_table.h"

namespace quarn {

// Everything the export writes of a run: its settings (with the data file it
// read) and the tables of its results, then the names, labels and value labels
// of its variables where the data set had any. The tables name each
// variable by the style's names: the data file's, or for the HTML page as
// the graphs name it.
ExportDocument RunDocument(const AnalysisRun& run, ExportNames::Style style = ExportNames::Style::DataFile);

// Draws a graph at a size in pixels as the text of an SVG document; empty
// when it could not be drawn. The core draws nothing: the front ends pass
// their renderer.
using SvgRenderer = std::function<std::string(const PlotData& plot, PlotSize size)>;

// Writes the results of a run to `target` in `format`: the CSV files of
// BASE, or one JSON file, or one HTML page with every graph of the analysis
// drawn by `render_svg` at the size a saved graph has, each file in full or
// not at all. The HTML page names the data file by its file name alone, in
// its title, its settings and its graphs, so that it shows no folder of the
// machine it was made on, and names the variables as the graphs do. The
// message says which file could not be written.
std::optional<Message> WriteRunExport(const AnalysisRun& run, const std::string& target, ExportFormat format,
                                      const SvgRenderer& render_svg);

}  // namespace quarn
