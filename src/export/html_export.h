#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/export_table.h"

namespace quarn {

// One graph of the run as its caller drew it: a caption and an SVG document.
struct HtmlGraph {
  std::string caption;
  std::string svg;
};

// The run as one self-contained HTML page: the settings, every table with
// the numbers rounded as the report prints them (p-values to the report's 7
// significant digits; "." where the report has "."),
// and the graphs inline as SVG. The page loads no file and runs no script.
std::string HtmlPage(std::string_view title, const ExportDocument& document, const std::vector<HtmlGraph>& graphs);

}  // namespace quarn
