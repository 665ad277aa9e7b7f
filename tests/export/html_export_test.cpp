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
// which have no place inside an HTML page.
TEST(HtmlPage, GraphsInlineWithoutTheirProlog) {
  const std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<!DOCTYPE svg>\n<svg viewBox=\"0 0 4 4\"><g/></svg>\n";
  const std::string page = HtmlPage("t", SmallDocument(), {{"DSF Steps", svg}});
  EXPECT_EQ(page.find("<?xml"), std::string::npos);
  EXPECT_EQ(page.find("<!DOCTYPE svg"), std::string::npos);
  EXPECT_NE(page.find("<figure>\n<svg viewBox=\"0 0 4 4\"><g/></svg>\n\n<figcaption>DSF Steps</figcaption>\n</figure>"),
            std::string::npos);
}

}  // namespace
}  // namespace quarn
