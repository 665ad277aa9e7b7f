#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "analysis/output_sink.h"
#include "catalog.h"
#include "data/data_import.h"
#include "export/run_export.h"
#include "numbers/number_format.h"
#include "../core_test_support.h"

namespace quarn {
namespace {

using testing::Imported;

// Items 1-24 by the grouping variable `group`.
AnalysisChoices ItemsByGroup(const DifOptions& options, std::int32_t group = 26, const std::string& reference = "0",
                             const std::string& focal = "1") {
  AnalysisChoices choices;
  for (std::int32_t item = 1; item <= 24; ++item) choices.checked_items.push_back(item);
  choices.group_var = group;
  choices.reference_text = reference;
  choices.focal_text = focal;
  choices.threads = 3;
  choices.dif_options = options;
  return choices;
}

// A statistics table of the report as its cells, heading row first: the
// rows between the second and the third rule after the line `title`.
std::vector<std::vector<std::string>> ReportTable(const std::string& report, const std::string& title) {
  const std::size_t at = report.find(title + "\r\n");
  EXPECT_NE(at, std::string::npos) << title;
  std::vector<std::vector<std::string>> rows;
  if (at == std::string::npos) return rows;
  std::size_t line_start = at;
  int rules = 0;
  while (rules < 3 && line_start < report.size()) {
    const std::size_t line_end = report.find("\r\n", line_start);
    const std::string line = report.substr(line_start, line_end - line_start);
    line_start = line_end + 2;
    if (!line.empty() && line.find_first_not_of('-') == std::string::npos) {
      ++rules;
      continue;
    }
    if (rules == 0) continue;
    std::vector<std::string> cells;
    for (std::size_t c = 0; c < line.size(); c += 10) {
      const std::string cell = line.substr(c, 10);
      const std::size_t first = cell.find_first_not_of(' ');
      cells.push_back(first == std::string::npos ? "" : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
    }
    rows.push_back(cells);
  }
  return rows;
}

// An exported cell as a report cell prints it: cut to 9 characters.
std::string Printed(const ExportCell& cell) {
  std::string text;
  if (const Result* result = std::get_if<Result>(&cell)) text = FormatResult(*result);
  if (const std::string* string = std::get_if<std::string>(&cell)) text = *string;
  if (const std::int64_t* number = std::get_if<std::int64_t>(&cell)) text = std::to_string(*number);
  return text.substr(0, 9);
}

const ExportTable* TableNamed(const ExportDocument& document, const std::string& name) {
  for (const ExportTable& table : document.tables) {
    if (table.name == name) return &table;
  }
  return nullptr;
}

// Every cell of an exported items table against the report's table, column
// by column as `columns` pairs them (report heading -> export column).
void ExpectTableIsTheReports(const ExportTable* table, const std::vector<std::vector<std::string>>& report,
                             const std::map<std::string, std::string>& columns, const std::string& where) {
  ASSERT_NE(table, nullptr) << where;
  ASSERT_EQ(report.size(), table->rows.size() + 1) << where;
  const std::vector<std::string>& heading = report.front();
  for (std::size_t c = 1; c < heading.size(); ++c) {
    const auto column = std::find(table->columns.begin(), table->columns.end(), columns.at(heading[c]));
    ASSERT_NE(column, table->columns.end()) << where << " " << heading[c];
    const std::size_t index = static_cast<std::size_t>(column - table->columns.begin());
    for (std::size_t k = 0; k < table->rows.size(); ++k) {
      EXPECT_EQ(Printed(table->rows[k][index]), report[k + 1][c]) << where << ", " << report[k + 1][0] << ", "
                                                                   << heading[c];
    }
  }
}

struct Analysis {
  std::string name;
  std::string file;
  std::int32_t group;
  std::string reference;
  std::string focal;
  std::string title;
  std::map<std::string, std::string> columns;
  std::string lor_heading;  // the report column the log odds ratio graph draws
};

const std::vector<Analysis>& Analyses() {
  static const std::vector<Analysis> analyses{
      {"dif-dichotomous", "verbal.txt", 26, "0", "1", "DIF STATISTICS: DICHOTOMOUS ITEMS",
       {{"MH CHI", "mh_chi"}, {"MH LOR", "mh_lor"}, {"LOR SE", "lor_se"}, {"LOR Z", "lor_z"}, {"BD", "bd"},
        {"CDR", "cdr"}, {"ETS", "ets"}},
       "MH LOR"},
      {"dif-polytomous", "verbal_poly.txt", 26, "0", "1", "DIF STATISTICS: POLYTOMOUS ITEMS",
       {{"Mantel", "mantel"}, {"L-A LOR", "la_lor"}, {"LOR SE", "la_lor_se"}, {"LOR Z", "la_lor_z"},
        {"COX'S B", "cox_b"}, {"COX SE", "cox_se"}, {"COX Z", "cox_z"}},
       "L-A LOR"},
      {"dif-gmh", "bfi.txt", 27, "3", "1,2,4", "DIF STATISTICS: GENERALIZED MANTEL-HAENSZEL",
       {{"GMH", "gmh"}, {"DF", "gmh_df"}, {"P", "gmh_p"}, {"LOR 1", "lor_1"}, {"LOR 2", "lor_2"}, {"LOR 3", "lor_3"}},
       "LOR 1"},
  };
  return analyses;
}

struct Matching {
  std::string name;
  DifOptions options;
  std::string title_suffix;
  std::string graph_name;
};

std::vector<Matching> Matchings() {
  DifOptions anchors;
  anchors.AnchorItems = {1, 2, 3, 4, 5};
  DifOptions purified;
  purified.Purify = true;
  DifOptions rest;
  rest.RestScore = true;
  DifOptions purified_rest = purified;
  purified_rest.RestScore = true;
  DifOptions anchored_rest = anchors;
  anchored_rest.RestScore = true;
  return {{"anchors", anchors, ", ANCHOR ITEMS SUM", "anchor items"},
          {"purified", purified, ", PURIFIED MATCHING SUM", "purified matching sum"},
          {"rest score", rest, ", REST SCORE", "rest score"},
          {"purified rest score", purified_rest, ", PURIFIED REST SCORE", "purified rest score"},
          {"anchor items rest score", anchored_rest, ", ANCHOR ITEMS REST SCORE", "anchor items rest score"}};
}

// Where the matching changed, what a researcher takes away is the report's
// last statistics table: the export's items table holds it cell for cell,
// the table of the full sum holds the report's first table, and the log
// odds ratio graph draws the last table's values with a subtitle that names
// the matching. Checked for every DIF analysis and every matching choice.
TEST(FinalMatching, EveryOutputHoldsTheReportsLastTable) {
  for (const Analysis& analysis : Analyses()) {
    const DataSet data = Imported(analysis.file);
    for (const Matching& matching : Matchings()) {
      const std::string where = analysis.name + ", " + matching.name;
      const AnalysisOutcome outcome =
          ComputeAnalysis(*FindAnalysis(analysis.name), data,
                          ItemsByGroup(matching.options, analysis.group, analysis.reference, analysis.focal));
      ASSERT_TRUE(outcome.Run) << where << ": " << (outcome.Stopped ? outcome.Stopped->text : "");
      StringSink sink;
      WriteReport(*outcome.Run, sink);
      const std::vector<std::vector<std::string>> first = ReportTable(sink.Text(), analysis.title);
      const std::vector<std::vector<std::string>> last =
          ReportTable(sink.Text(), analysis.title + matching.title_suffix);
      ASSERT_EQ(last.size(), 25u) << where;
      // The two tables differ somewhere, or the check would prove nothing.
      EXPECT_NE(first, last) << where;

      const ExportDocument document = RunDocument(*outcome.Run);
      ExpectTableIsTheReports(TableNamed(document, "items"), last, analysis.columns, where + ", items");
      ExpectTableIsTheReports(TableNamed(document, "items_full_sum"), first, analysis.columns,
                              where + ", items_full_sum");

      const GraphEntry& graph = *FindGraph(*outcome.Run->Entry, "log-odds-ratios");
      const PlotData plot = PlotOf(graph, *outcome.Run);
      EXPECT_TRUE(plot.Subtitle.ends_with(", " + matching.graph_name)) << where << ": " << plot.Subtitle;
      const std::size_t lor_column =
          static_cast<std::size_t>(std::find(last[0].begin(), last[0].end(), analysis.lor_heading) - last[0].begin());
      // The ETS classes' series together, or the first focal group's.
      std::map<std::int32_t, double> drawn;
      for (const PlotSeries& series : plot.Series) {
        for (const PlotPoint& point : series.Points) drawn[point.Slot] = point.Value;
        if (analysis.name == "dif-gmh") break;
      }
      for (std::size_t k = 0; k < 24; ++k) {
        const std::string& printed = last[k + 1][lor_column];
        if (printed == ".") {
          EXPECT_EQ(drawn.count(static_cast<std::int32_t>(k)), 0u) << where << ", item " << k + 1;
        } else {
          ASSERT_EQ(drawn.count(static_cast<std::int32_t>(k)), 1u) << where << ", item " << k + 1;
          EXPECT_EQ(FormatNumber(drawn[static_cast<std::int32_t>(k)]), printed) << where << ", item " << k + 1;
        }
      }
      // The conditional differences are the report's, on the sum of all items.
      if (analysis.name != "dif-gmh") {
        const PlotData conditional = PlotOf(*FindGraph(*outcome.Run->Entry, "conditional-differences"), *outcome.Run);
        EXPECT_TRUE(conditional.Subtitle.ends_with(", sum of item responses")) << where << ": "
                                                                               << conditional.Subtitle;
      }
    }
  }
}

// The effect sizes of a run whose matching changed are those on the final
// matching sums: one block, after the last statistics table, titled with
// the matching, which the export's items table holds; the table of the full
// sum keeps those on the sum. On verbal_poly, purified, item 22 is AA on the
// sum and CC+ on its purified sum.
TEST(FinalMatching, EffectSizesAreThoseOfTheFinalMatching) {
  struct Case {
    std::string analysis, file, title, suffix;
    std::map<std::string, std::string> columns;
    DifOptions options;
  };
  DifOptions purified;
  purified.Purify = true;
  DifOptions anchors;
  anchors.AnchorItems = {1, 2, 3, 4, 5};
  const std::vector<Case> cases{
      {"dif-polytomous", "verbal_poly.txt", "EFFECT SIZES: POLYTOMOUS ITEMS", ", PURIFIED MATCHING SUM",
       {{"SMD", "smd"}, {"SMD SE", "smd_se"}, {"SMD Z", "smd_z"}, {"ITEM SD", "item_sd"}, {"SMD/SD", "smd_over_sd"},
        {"ETS", "ets_class"}},
       purified},
      {"dif-dichotomous", "verbal.txt", "EFFECT SIZES: DICHOTOMOUS ITEMS", ", ANCHOR ITEMS SUM",
       {{"STD P-DIF", "std_pdif"}, {"STD SE", "std_pdif_se"}, {"STD Z", "std_z"}},
       anchors}};
  for (const Case& c : cases) {
    AnalysisChoices choices = ItemsByGroup(c.options);
    choices.effect_sizes = true;
    const AnalysisOutcome outcome = ComputeAnalysis(*FindAnalysis(c.analysis), Imported(c.file), choices);
    ASSERT_TRUE(outcome.Run) << c.analysis;
    StringSink sink;
    WriteReport(*outcome.Run, sink);
    const std::string& report = sink.Text();
    const std::size_t block = report.find(c.title);
    ASSERT_NE(block, std::string::npos) << c.analysis;
    EXPECT_EQ(report.find(c.title, block + 1), std::string::npos) << c.analysis << ": one block only";
    EXPECT_EQ(report.compare(block, c.title.size() + c.suffix.size() + 2, c.title + c.suffix + "\r\n"), 0)
        << c.analysis;
    EXPECT_LT(report.find("STATISTICS: " + c.title.substr(c.title.find(": ") + 2) + c.suffix), block) << c.analysis;

    std::vector<std::vector<std::string>> printed = ReportTable(report, c.title + c.suffix);
    // The MANTEL P column is not exported; its cells are set aside.
    const auto mantel_p = std::find(printed[0].begin(), printed[0].end(), "MANTEL P");
    if (mantel_p != printed[0].end()) {
      const std::ptrdiff_t column = mantel_p - printed[0].begin();
      for (std::vector<std::string>& row : printed) row.erase(row.begin() + column);
    }
    const ExportDocument document = RunDocument(*outcome.Run);
    ExpectTableIsTheReports(TableNamed(document, "items"), printed, c.columns, c.analysis);
    if (c.analysis == "dif-polytomous") {
      const ExportTable& items = *TableNamed(document, "items");
      const ExportTable& full_sum = *TableNamed(document, "items_full_sum");
      const std::size_t ets = items.columns.size() - 1;
      EXPECT_EQ(Printed(items.rows[21][ets]), "CC+");
      EXPECT_EQ(Printed(full_sum.rows[21][ets]), "AA");
    }
  }
}

// A matching score of no item leaves nothing to match on. Item 3 alone as
// the anchor of rest scores: its own rest score holds no item, so its row is
// "." with a note, where it used to be matched on one stratum; the other
// items are matched on item 3. A purification whose step flags every item
// stops there and says so, where it used to go on with an empty sum and
// call it converged.
TEST(FinalMatching, AMatchingScoreOfNoItemIsNotFormed) {
  const DataSet data = Imported("verbal.txt");
  DifOptions alone;
  alone.AnchorItems = {3};
  alone.RestScore = true;
  StringSink rest;
  ASSERT_FALSE(RunAnalysis(*FindAnalysis("dif-dichotomous"), data, ItemsByGroup(alone), rest));
  const std::vector<std::vector<std::string>> table =
      ReportTable(rest.Text(), "DIF STATISTICS: DICHOTOMOUS ITEMS, ANCHOR ITEMS REST SCORE");
  ASSERT_EQ(table.size(), 25u);
  EXPECT_EQ(table[3], (std::vector<std::string>{"Var 3", ".", ".", ".", ".", ".", ".", "."}));
  EXPECT_NE(table[1][1], ".");
  EXPECT_NE(rest.Text().find("--\r\nNote: Var 3: its rest score holds no item, so its statistics cannot be formed."
                             "\r\n\r\n\r\nANCHOR ITEMS\r\n"),
            std::string::npos);

  DifOptions every_item;
  every_item.Purify = true;
  every_item.Alpha = 0.999;
  StringSink purified;
  ASSERT_FALSE(RunAnalysis(*FindAnalysis("dif-dichotomous"), data, ItemsByGroup(every_item), purified));
  EXPECT_NE(purified.Text().find("Steps taken: 0 (1 pass over the items)\r\nOutcome: stopped: step 0 flagged every "
                                 "item, which leaves the matching sum without an item; the statistics of step 0 "
                                 "stand\r\n"),
            std::string::npos);
  std::vector<std::vector<std::string>> first = ReportTable(purified.Text(), "DIF STATISTICS: DICHOTOMOUS ITEMS");
  EXPECT_EQ(ReportTable(purified.Text(), "DIF STATISTICS: DICHOTOMOUS ITEMS, PURIFIED MATCHING SUM"), first);
}

// A run without a changed matching keeps one items table, and its graphs'
// subtitles name no matching.
TEST(FinalMatching, APlainRunKeepsItsOutputs) {
  const DataSet data = Imported("verbal.txt");
  DifOptions adjusted;
  adjusted.PAdjust = PAdjustMethod::Holm;
  for (const DifOptions& options : {DifOptions{}, adjusted}) {
    const AnalysisOutcome outcome = ComputeAnalysis(*FindAnalysis("dif-dichotomous"), data, ItemsByGroup(options));
    ASSERT_TRUE(outcome.Run);
    const ExportDocument document = RunDocument(*outcome.Run);
    EXPECT_EQ(TableNamed(document, "items_full_sum"), nullptr);
    const PlotData plot = PlotOf(*FindGraph(*outcome.Run->Entry, ""), *outcome.Run);
    EXPECT_EQ(plot.Subtitle, "Dichotomous Models, Var 1-24");
  }
}

}  // namespace
}  // namespace quarn
