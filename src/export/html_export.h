#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/export_table.h"

namespace quarn {

// One graph of the run as its caller drew it: a caption, an SVG document and
// the table whose values it draws (none: a graph of no table of the page).
struct HtmlGraph {
  std::string caption;
  std::string svg;
  std::string table;
};

// The run as one self-contained HTML page fit for an appendix: each table in
// a section headed in words, each column headed in words with its export
// key in small type below, the numbers rounded as the report prints them
// (p-values to the report's 7 significant digits; "." where the report has
// "."); each graph after the table it draws, its caption above it; then a
// key to the abbreviations of the headings. A wide table scrolls inside its
// frame on a screen and fits the width of a printed page. The page loads no
// file and runs no script.
std::string HtmlPage(std::string_view title, const ExportDocument& document, const std::vector<HtmlGraph>& graphs);

}  // namespace quarn
