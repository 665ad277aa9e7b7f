#include "export/html_export.h"

#include <algorithm>

#include "export/html_words.h"
#include "graphs/markup_text.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:2em;color:#222}"
    "h1{font-size:1.5em}h2{font-size:1.2em;margin:2em 0 .5em 0}"
    "small.key{display:block;font-weight:normal;font-size:75%;color:#666;font-family:monospace}"
    "h2 small.key{display:inline;margin-left:.6em}"
    ".wide{overflow-x:auto;max-width:100%}"
    "table{border-collapse:collapse;margin-bottom:1em}"
    "th,td{border:1px solid #bbb;padding:2px 6px}"
    "th{background:#eee;vertical-align:bottom}tbody th{text-align:left;font-weight:normal;background:#f6f6f6}"
    "td{white-space:nowrap}td.number{text-align:right;font-variant-numeric:tabular-nums}"
    "table.settings td.number{text-align:left}"
    "figure{margin:1em 0 2em 0;break-inside:avoid}figcaption{font-weight:bold;margin-bottom:.5em}"
    "svg{max-width:100%;height:auto}"
    "dl.key{display:grid;grid-template-columns:max-content auto;gap:.2em 1em}dl.key dt{font-weight:bold}"
    "dl.key dd{margin:0}"
    "@page{margin:1.5cm}"
    "@media print{body{margin:0;font-size:9pt}.wide{overflow:visible}table{width:100%;font-size:6.5pt}"
    "th,td{padding:1px 2px}td,th{white-space:normal}h2{break-after:avoid}}";

// The printed text of a cell and whether it is a number.
std::pair<std::string, bool> PrintedCell(const ExportCell& cell) {
  if (const std::string* text = std::get_if<std::string>(&cell)) return {MarkupEscaped(*text), false};
  if (const bool* flag = std::get_if<bool>(&cell)) return {*flag ? "TRUE" : "FALSE", false};
  if (const std::int64_t* whole = std::get_if<std::int64_t>(&cell)) return {std::to_string(*whole), true};
  if (const Result* result = std::get_if<Result>(&cell)) return {FormatResult(*result, "."), true};
  if (const Unprinted* number = std::get_if<Unprinted>(&cell)) return {FormatResult(RoundedPValue(number->value), "."), true};
  return {".", true};
}

void AppendCell(std::string& out, const ExportCell& cell) {
  const auto [text, is_number] = PrintedCell(cell);
  out += is_number ? "<td class=\"number\">" : "<td>";
  out += text;
  out += "</td>";
}

void AppendRow(std::string& out, const std::vector<ExportCell>& cells) {
  out += "<tr>";
  for (const ExportCell& cell : cells) AppendCell(out, cell);
  out += "</tr>\n";
}

// Words, with the export's key below them in small type.
std::string Headed(const std::string& words, std::string_view key) {
  return MarkupEscaped(words) + "<small class=\"key\">" + MarkupEscaped(key) + "</small>";
}

// The page as it is written, and the headings in words, for the key to
// their abbreviations.
struct PageText {
  std::string out;
  std::vector<std::string> headings;
};

void OpenSection(PageText& page, std::string_view key, const std::string& words) {
  page.headings.push_back(words);
  page.out += "<section id=\"" + MarkupEscaped(key) + "\">\n<h2>" + Headed(words, key) + "</h2>\n";
}

void AppendTable(PageText& page, const ExportTable& table) {
  OpenSection(page, table.name, TableWords(table.name));
  page.out += "<div class=\"wide\"><table>\n<thead><tr>";
  for (const std::string& column : table.columns) {
    const std::string words = ColumnWords(column);
    page.headings.push_back(words);
    page.out += "<th>" + Headed(words, column) + "</th>";
  }
  page.out += "</tr></thead>\n<tbody>\n";
  for (const std::vector<ExportCell>& row : table.rows) AppendRow(page.out, row);
  page.out += "</tbody>\n</table></div>\n";
}

void AppendSettings(PageText& page, const std::vector<SettingRow>& settings) {
  OpenSection(page, "run", TableWords("run"));
  page.out += "<div class=\"wide\"><table class=\"settings\">\n<thead><tr><th>Setting</th><th>Value</th></tr></thead>\n"
              "<tbody>\n";
  for (const SettingRow& row : settings) {
    const std::string words = SettingWords(row.key);
    page.headings.push_back(words);
    page.out += "<tr><th scope=\"row\">" + Headed(words, row.key) + "</th>";
    AppendCell(page.out, row.value);
    page.out += "</tr>\n";
  }
  page.out += "</tbody>\n</table></div>\n</section>\n";
}

// The <svg> element of an SVG document, without the XML declaration and
// doctype before it, which have no place inside an HTML page.
std::string_view SvgElement(std::string_view svg) {
  const std::size_t start = svg.find("<svg");
  if (start == std::string_view::npos) return std::string_view();
  return svg.substr(start);
}

void AppendGraph(PageText& page, const HtmlGraph& graph) {
  page.out += "<figure>\n<figcaption>" + MarkupEscaped(graph.caption) + "</figcaption>\n";
  // A graph the drawing module could not draw says so on the page rather
  // than leaving an empty frame.
  const std::string_view svg = SvgElement(graph.svg);
  page.out += svg.empty() ? std::string_view("<p>This graph could not be drawn.</p>") : svg;
  page.out += "\n</figure>\n";
}

void AppendKey(PageText& page) {
  page.out += "<section id=\"key\">\n<h2>Key to the abbreviations</h2>\n<dl class=\"key\">\n";
  for (const Abbreviation& abbreviation : AbbreviationsIn(page.headings)) {
    page.out += "<dt>" + MarkupEscaped(abbreviation.term) + "</dt><dd>" + MarkupEscaped(abbreviation.meaning) +
                "</dd>\n";
  }
  page.out +=
      "</dl>\n<p>A \".\" is a statistic that cannot be computed (NA in the CSV files and null in the JSON "
      "document). Below each heading in words is its name in the CSV files and the JSON document.</p>\n</section>\n";
}

}  // namespace

std::string HtmlPage(std::string_view title, const ExportDocument& document, const std::vector<HtmlGraph>& graphs) {
  PageText page;
  page.out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + MarkupEscaped(title) +
             "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<h1>" + MarkupEscaped(title) + "</h1>\n";
  AppendSettings(page, document.settings);
  std::vector<bool> placed(graphs.size(), false);
  for (const ExportTable& table : document.tables) {
    AppendTable(page, table);
    for (std::size_t k = 0; k < graphs.size(); ++k) {
      if (placed[k] || graphs[k].table != table.name) continue;
      AppendGraph(page, graphs[k]);
      placed[k] = true;
    }
    page.out += "</section>\n";
  }
  if (std::find(placed.begin(), placed.end(), false) != placed.end()) {
    page.out += "<section id=\"graphs\">\n<h2>Graphs</h2>\n";
    for (std::size_t k = 0; k < graphs.size(); ++k) {
      if (!placed[k]) AppendGraph(page, graphs[k]);
    }
    page.out += "</section>\n";
  }
  AppendKey(page);
  page.out += "</body>\n</html>\n";
  return page.out;
}

}  // namespace quarn
