#include "export/html_export.h"

#include "graphs/markup_text.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:2em;color:#222}"
    "table{border-collapse:collapse;margin-bottom:2em}"
    "th,td{border:1px solid #bbb;padding:2px 8px}"
    "th{background:#eee}td.number{text-align:right;font-variant-numeric:tabular-nums}"
    "figure{margin:0 0 2em 0}svg{max-width:100%;height:auto}";

// The printed text of a cell and whether it is a number.
std::pair<std::string, bool> PrintedCell(const ExportCell& cell) {
  if (const std::string* text = std::get_if<std::string>(&cell)) return {MarkupEscaped(*text), false};
  if (const bool* flag = std::get_if<bool>(&cell)) return {*flag ? "TRUE" : "FALSE", false};
  if (const std::int64_t* whole = std::get_if<std::int64_t>(&cell)) return {std::to_string(*whole), true};
  if (const Result* result = std::get_if<Result>(&cell)) return {FormatResult(*result, "."), true};
  if (const Unprinted* number = std::get_if<Unprinted>(&cell)) return {FormatResult(RoundedPValue(number->value), "."), true};
  return {".", true};
}

void AppendRow(std::string& out, const std::vector<ExportCell>& cells) {
  out += "<tr>";
  for (const ExportCell& cell : cells) {
    const auto [text, is_number] = PrintedCell(cell);
    out += is_number ? "<td class=\"number\">" : "<td>";
    out += text;
    out += "</td>";
  }
  out += "</tr>\n";
}

void AppendTable(std::string& out, std::string_view caption, const std::vector<std::string>& columns,
                 const std::vector<std::vector<ExportCell>>& rows) {
  out += "<h2>" + MarkupEscaped(caption) + "</h2>\n<table>\n<thead><tr>";
  for (const std::string& column : columns) out += "<th>" + MarkupEscaped(column) + "</th>";
  out += "</tr></thead>\n<tbody>\n";
  for (const std::vector<ExportCell>& row : rows) AppendRow(out, row);
  out += "</tbody>\n</table>\n";
}

// The <svg> element of an SVG document, without the XML declaration and
// doctype before it, which have no place inside an HTML page.
std::string_view SvgElement(std::string_view svg) {
  const std::size_t start = svg.find("<svg");
  if (start == std::string_view::npos) return std::string_view();
  return svg.substr(start);
}

}  // namespace

std::string HtmlPage(std::string_view title, const ExportDocument& document, const std::vector<HtmlGraph>& graphs) {
  std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                    MarkupEscaped(title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<h1>" +
                    MarkupEscaped(title) + "</h1>\n";
  std::vector<std::vector<ExportCell>> settings;
  for (const SettingRow& row : document.settings) settings.push_back({row.key, row.value});
  AppendTable(out, "run", {"key", "value"}, settings);
  for (const ExportTable& table : document.tables) AppendTable(out, table.name, table.columns, table.rows);
  for (const HtmlGraph& graph : graphs) {
    out += "<figure>\n";
    // A graph the drawing module could not draw says so on the page rather
    // than leaving an empty frame.
    const std::string_view svg = SvgElement(graph.svg);
    out += svg.empty() ? std::string_view("<p>This graph could not be drawn.</p>") : svg;
    out += "\n<figcaption>" + MarkupEscaped(graph.caption) + "</figcaption>\n</figure>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace quarn
