#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "export/html_export.h"
#include "numbers/number_format.h"

namespace quarn {
namespace {

ExportDocument SmallDocument() {
  ExportTable table{"items", {"name", "mh_lor", "mh_lor_p", "flag", "note"}, {}};
  table.rows.push_back({std::string("Var <1> & \"2\""), RoundedStatistic(0.53090202726879, 4), Unprinted{0.0123456789},
                        true, ExportCell{}});
  table.rows.push_back({std::string("Var 2"), Result::Missing(), Unprinted{std::numeric_limits<double>::quiet_NaN()},
                        false, ExportCell{}});
  return {{{"data_file", std::string("a<b>.txt")}}, {table}};
}

// The cells as the report prints them: a statistic rounded ("0.5309", not
// 0.53090202726879), "." where the report has ".", a p-value to the 7
// significant digits of the report's P-VALUES block, and every text escaped.
TEST(HtmlPage, CellsAsPrintedAndTextsEscaped) {
  const std::string page = HtmlPage("QUARN results: a & b", SmallDocument(), {});
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u);
  EXPECT_NE(page.find("<title>QUARN results: a &amp; b</title>"), std::string::npos);
  EXPECT_NE(page.find("<tr><td>Var &lt;1&gt; &amp; &quot;2&quot;</td><td class=\"number\">0.5309</td>"
                      "<td class=\"number\">0.01234568</td><td>TRUE</td><td class=\"number\">.</td></tr>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<tr><td>Var 2</td><td class=\"number\">.</td><td class=\"number\">.</td><td>FALSE</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<td>a&lt;b&gt;.txt</td>"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

// A p-value as the P-VALUES block prints it: 7 significant digits by hand,
// with the report's exponent form for a small one.
TEST(HtmlPage, PValuesHaveTheReportsDigits) {
  const std::vector<std::pair<double, std::string>> cases{
      {0.0123456789, "0.01234568"}, {1.23456789e-7, "1.234568E-07"}, {0.5, "0.5"}, {0.999999996, "1"}};
  for (const auto& [p, printed] : cases) {
    const ExportDocument document{{}, {ExportTable{"p_values", {"p"}, {{Unprinted{p}}}}}};
    const std::string page = HtmlPage("t", document, {});
    EXPECT_NE(page.find("<td class=\"number\">" + printed + "</td>"), std::string::npos) << p << "\n" << page;
  }
}

// A graph's SVG document goes in without its XML declaration and doctype,
// which have no place inside an HTML page, under its caption.
TEST(HtmlPage, GraphsInlineWithoutTheirProlog) {
  const std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<!DOCTYPE svg>\n<svg viewBox=\"0 0 4 4\"><g/></svg>\n";
  const std::string page = HtmlPage("t", SmallDocument(), {{"DSF Steps", svg, "steps"}});
  EXPECT_EQ(page.find("<?xml"), std::string::npos);
  EXPECT_EQ(page.find("<!DOCTYPE svg"), std::string::npos);
  EXPECT_NE(page.find("<figure>\n<figcaption>DSF Steps</figcaption>\n<svg viewBox=\"0 0 4 4\"><g/></svg>\n\n</figure>"),
            std::string::npos);
}

// Sections and columns headed in words, each with its export key in small
// type; a graph after the table it draws, one of no table after the tables;
// the key lists the abbreviations the headings use, and no other.
TEST(HtmlPage, HeadingsInWordsGraphsBesideTheirTablesAndAKey) {
  ExportDocument document = SmallDocument();
  document.tables.push_back(ExportTable{"strata", {"stratum", "n_reference"}, {{std::int64_t{1}, std::int64_t{4}}}});
  const std::vector<HtmlGraph> graphs{{"Made up", "<svg id=\"a\"/>", "no such table"},
                                      {"Item Log Odds Ratios", "<svg id=\"b\"/>", "items"}};
  const std::string page = HtmlPage("t", document, graphs);
  const auto at = [&page](std::string_view text) {
    const std::size_t found = page.find(text);
    EXPECT_NE(found, std::string::npos) << text;
    return found;
  };
  const std::size_t items =
      at("<section id=\"items\">\n<h2>Statistics of each item<small class=\"key\">items</small></h2>");
  at("<th>Name<small class=\"key\">name</small></th><th>MH LOR<small class=\"key\">mh_lor</small></th>"
     "<th>mh_lor_p<small class=\"key\">mh_lor_p</small></th>");
  at("<tr><th scope=\"row\">Data file<small class=\"key\">data_file</small></th><td>a&lt;b&gt;.txt</td></tr>");
  const std::size_t lor_graph = at("<figcaption>Item Log Odds Ratios</figcaption>\n<svg id=\"b\"/>");
  const std::size_t strata = at("<h2>Group members in each stratum<small class=\"key\">strata</small></h2>");
  const std::size_t other_graph = at("<h2>Graphs</h2>\n<figure>\n<figcaption>Made up</figcaption>");
  const std::size_t key = at("<h2>Key to the abbreviations</h2>");
  EXPECT_LT(items, lor_graph);
  EXPECT_LT(lor_graph, strata);
  EXPECT_LT(strata, other_graph);
  EXPECT_LT(other_graph, key);
  at("<dt>MH</dt><dd>Mantel-Haenszel");
  at("<dt>LOR</dt>");
  at("<dt>N</dt>");
  EXPECT_EQ(page.find("<dt>BD</dt>"), std::string::npos);
  EXPECT_EQ(page.find("<dt>SMD</dt>"), std::string::npos);
}

}  // namespace
}  // namespace quarn
