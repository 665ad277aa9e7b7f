#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../data/labelled_stat_file.h"
#include "export/csv_export.h"
#include "export/variables_export.h"
#include "export_runs.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The fixture's numbers as a text file without names: the same cases, with
// the regions as words.
std::string WriteUnnamedText(const fs::path& path) {
  std::ofstream out(path);
  const std::vector<std::array<int, 3>> responses = testing::LabelledResponses();
  for (int r = 0; r < testing::kLabelledCases; ++r) {
    for (int k = 0; k < 3; ++k) out << responses[r][k] << ' ';
    out << 1 + r % 2 << ' ' << (r % 3 == 0 ? "N" : "S") << ' ' << r << '\n';
  }
  return path.string();
}

std::shared_ptr<const AnalysisRun> RunOf(const std::string& analysis, const std::string& path,
                                         const AnalysisChoices& choices) {
  const std::variant<DataSet, Message> imported = ImportDataFile(path, Delimiter::Space);
  if (const Message* message = std::get_if<Message>(&imported)) {
    ADD_FAILURE() << message->text;
    return nullptr;
  }
  const AnalysisOutcome outcome = ComputeAnalysis(*FindAnalysis(analysis), std::get<DataSet>(imported), choices, path);
  EXPECT_TRUE(outcome.Run) << (outcome.Stopped ? outcome.Stopped->text : "");
  return outcome.Run;
}

PlotData GraphOf(const AnalysisRun& run, std::string_view kind) { return PlotOf(*FindGraph(*run.Entry, kind), run); }

std::vector<std::string> SeriesNames(const PlotData& plot) {
  std::vector<std::string> names;
  for (const PlotSeries& series : plot.Series) names.push_back(series.Name);
  return names;
}

class VariableTables : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("quarn_variable_tables_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

// Items i1-i3, grouped by sex (1 "Male" reference, 2 "Female" focal), as the
// fixture's writer labelled them (tests/data/labelled_stat_file.h).
TEST_F(VariableTables, SpssNamesAndLabelsReachTheGraphsAndTheExport) {
  const std::string sav = testing::WriteLabelledStatFile(folder_ / "labelled.sav", false);
  const auto run = RunOf("dif-dichotomous", sav, testing::Groups(testing::Items(1, 3), 4, "1", "2"));
  ASSERT_TRUE(run);

  const PlotData lor = GraphOf(*run, "log-odds-ratios");
  EXPECT_EQ(lor.Title, "Item Log Odds Ratios: MH (reference Var 4 (sex) = 1 \"Male\", focal Var 4 (sex) = 2 \"Female\")");
  EXPECT_EQ(lor.CategoryLabels, (std::vector<std::string>{"Var 1 (i1)", "Var 2 (i2)", "Var 3 (i3)"}));
  EXPECT_EQ(SeriesNames(GraphOf(*run, "conditional-differences")),
            (std::vector<std::string>{"Var 1 (i1)", "Var 2 (i2)", "Var 3 (i3)"}));
  const PlotData curves = GraphOf(*run, "group-curves");
  EXPECT_EQ(curves.Title,
            "Group Curves: Proportion correct of Var 1 (i1) (reference Var 4 (sex) = 1 \"Male\", focal Var 4 (sex) = "
            "2 \"Female\")");
  EXPECT_EQ(SeriesNames(curves), (std::vector<std::string>{"Reference (Var 4 (sex) = 1 \"Male\")",
                                                           "Focal (Var 4 (sex) = 2 \"Female\")"}));
  const auto item_plots = ItemPlotsOf(*FindGraph(*run->Entry, "group-curves"), *run);
  ASSERT_EQ(item_plots.size(), 3u);
  EXPECT_EQ(item_plots[2].first, "Var 3 (i3)");
  EXPECT_TRUE(item_plots[2].second.Title.starts_with("Group Curves: Proportion correct of Var 3 (i3) ("));

  // The tables hold the variables the run read, not region or note.
  const std::string base = (folder_ / "out").string();
  ASSERT_FALSE(WriteRunExport(*run, base, ExportFormat::Csv, [](const PlotData&, PlotSize) { return std::string(); }));
  EXPECT_EQ(FileText(base + "_variables.csv"),
            "variable,name,label\r\n1,i1,Item 1 text\r\n2,i2,Item 2 text\r\n3,i3,Item 3 text\r\n"
            "4,sex,Sex of the pupil\r\n");
  EXPECT_EQ(FileText(base + "_value_labels.csv"), "variable,value,label\r\n4,1,Male\r\n4,2,Female\r\n4,9,No answer\r\n");

  const std::string json_path = (folder_ / "out.json").string();
  ASSERT_FALSE(WriteRunExport(*run, json_path, ExportFormat::Json, [](const PlotData&, PlotSize) { return std::string(); }));
  const nlohmann::json json = nlohmann::json::parse(FileText(json_path));
  ASSERT_EQ(json["tables"]["variables"].size(), 4u);
  EXPECT_EQ(json["tables"]["variables"][3], (nlohmann::json{{"variable", 4}, {"name", "sex"}, {"label", "Sex of the pupil"}}));
  EXPECT_EQ(json["tables"]["value_labels"][1], (nlohmann::json{{"variable", 4}, {"value", 2}, {"label", "Female"}}));

  const std::string html_path = (folder_ / "out.html").string();
  ASSERT_FALSE(WriteRunExport(*run, html_path, ExportFormat::Html, [](const PlotData&, PlotSize) { return std::string(); }));
  const std::string html = FileText(html_path);
  EXPECT_NE(html.find("<h2>Names and labels of the variables<small class=\"key\">variables</small></h2>"),
            std::string::npos);
  EXPECT_NE(html.find("<h2>Value labels<small class=\"key\">value_labels</small></h2>"), std::string::npos);
  EXPECT_NE(html.find("<td>Sex of the pupil</td>"), std::string::npos);
  // The page's tables name the items as its graphs do, with their labels beside them.
  EXPECT_NE(html.find("<tr><td class=\"number\">1</td><td>Var 1 (i1)</td><td>Item 1 text</td>"), std::string::npos);
}

// The same cases from a text file without names: the report is that of the
// SPSS file, the graphs say "Var k" alone and the export has no tables of
// names. Every table of the export is that of the SPSS file but for its
// names: there each item's name is the file's (i1) with its label beside it
// (Item 1 text), here "Var 1" with no label column.
// Every table of every group analysis that names its variables names them
// by the file's names, with their labels beside them, so that an analysis
// added to the catalog cannot leave "Var k" in its tables unseen.
TEST_F(VariableTables, EveryAnalysisNamesTheFilesVariablesInEveryTable) {
  const std::string sav = testing::WriteLabelledStatFile(folder_ / "labelled.sav", false);
  const std::vector<std::string> names{"i1", "i2", "i3"};
  std::size_t tables = 0;
  for (const CatalogEntry& entry : Catalog()) {
    if (entry.dialog != DialogKind::Groups) continue;
    AnalysisChoices choices = testing::Groups(testing::Items(1, 3), 4, "1", "2");
    if (entry.focal_list) choices.focal_text = "2";
    const auto run = RunOf(std::string(entry.batch_name), sav, choices);
    ASSERT_TRUE(run) << entry.batch_name;
    for (const ExportTable& table : RunDocument(*run).tables) {
      if (table.columns.size() < 3 || table.columns[0] != "variable" || table.columns[1] != "name") continue;
      if (table.name == "variables") continue;
      EXPECT_EQ(table.columns[2], "label") << entry.batch_name << " " << table.name;
      for (const std::vector<ExportCell>& row : table.rows) {
        const std::int64_t variable = std::get<std::int64_t>(row[0]);
        if (variable < 1 || variable > 3) continue;
        EXPECT_EQ(std::get<std::string>(row[1]), names[static_cast<std::size_t>(variable - 1)])
            << entry.batch_name << " " << table.name;
      }
      ++tables;
    }
  }
  EXPECT_GE(tables, 15u);
}

TEST_F(VariableTables, WithoutNamesTheGraphsAndTheExportAreAsBefore) {
  const AnalysisChoices choices = testing::Groups(testing::Items(1, 3), 4, "1", "2");
  const auto named = RunOf("dif-dichotomous", testing::WriteLabelledStatFile(folder_ / "labelled.sav", false), choices);
  const auto unnamed = RunOf("dif-dichotomous", WriteUnnamedText(folder_ / "plain.txt"), choices);
  ASSERT_TRUE(named && unnamed);
  EXPECT_TRUE(unnamed->Variables.empty());

  StringSink named_report;
  StringSink unnamed_report;
  WriteReport(*named, named_report);
  WriteReport(*unnamed, unnamed_report);
  EXPECT_EQ(named_report.Text(), unnamed_report.Text());

  const ExportDocument named_document = RunDocument(*named);
  const ExportDocument unnamed_document = RunDocument(*unnamed);
  ASSERT_EQ(named_document.tables.size(), unnamed_document.tables.size() + 2);
  for (std::size_t k = 0; k < unnamed_document.tables.size(); ++k) {
    ExportTable renamed = unnamed_document.tables[k];
    const auto name = std::find(renamed.columns.begin(), renamed.columns.end(), "name");
    if (name != renamed.columns.end()) {
      const auto at = static_cast<std::size_t>(name - renamed.columns.begin());
      renamed.columns.insert(name + 1, "label");
      for (std::vector<ExportCell>& row : renamed.rows) {
        const std::string item = std::to_string(std::get<std::int64_t>(row[at - 1]));
        EXPECT_EQ(std::get<std::string>(row[at]), "Var " + item);
        row[at] = "i" + item;
        row.insert(row.begin() + static_cast<std::ptrdiff_t>(at) + 1, ExportCell{"Item " + item + " text"});
      }
    }
    EXPECT_EQ(CsvTable(named_document.tables[k]), CsvTable(renamed)) << renamed.name;
    EXPECT_NE(unnamed_document.tables[k].name, "variables");
  }

  const PlotData lor = GraphOf(*unnamed, "log-odds-ratios");
  EXPECT_EQ(lor.Title, "Item Log Odds Ratios: MH (reference Var 4 = 1, focal Var 4 = 2)");
  EXPECT_EQ(lor.CategoryLabels, (std::vector<std::string>{"Var 1", "Var 2", "Var 3"}));
  EXPECT_EQ(SeriesNames(GraphOf(*unnamed, "group-curves")),
            (std::vector<std::string>{"Reference (Var 4 = 1)", "Focal (Var 4 = 2)"}));
  EXPECT_EQ(ItemPlotsOf(*FindGraph(*unnamed->Entry, "group-curves"), *unnamed)[0].first, "Var 1");
}

// A grouping column of words: its texts are the labels of its codes, shown
// beside the values of the groups, and a line of names names the variables.
TEST_F(VariableTables, TextCodesLabelTheGroups) {
  const fs::path path = folder_ / "words.csv";
  {
    std::ofstream out(path);
    out << "a,b,c,sex\n";
    const std::vector<std::array<int, 3>> responses = testing::LabelledResponses();
    for (int r = 0; r < testing::kLabelledCases; ++r) {
      for (int k = 0; k < 3; ++k) out << responses[r][k] << ',';
      out << (r % 2 == 0 ? "M" : "F") << '\n';
    }
  }
  ImportOptions header;
  header.header = true;
  const std::variant<DataSet, Message> imported = ImportDataFile(path.string(), Delimiter::Comma, header);
  ASSERT_TRUE(std::holds_alternative<DataSet>(imported)) << std::get<Message>(imported).text;
  // M typed as the reference value is code 2 (F is 1, M 2 in sorted order);
  // the graph names the groups as typed, each text being its code's label.
  const AnalysisOutcome outcome = ComputeAnalysis(*FindAnalysis("dif-dichotomous"), std::get<DataSet>(imported),
                                                  testing::Groups(testing::Items(1, 3), 4, "M", "F"), "words.csv");
  ASSERT_TRUE(outcome.Run);
  EXPECT_EQ(outcome.Run->Request.ReferenceValue, 2.0f);
  EXPECT_EQ(SeriesNames(GraphOf(*outcome.Run, "group-curves")),
            (std::vector<std::string>{"Reference (Var 4 (sex) = M)", "Focal (Var 4 (sex) = F)"}));
  const ExportDocument document = RunDocument(*outcome.Run);
  // A line of names gives no labels: the tables name the items by it, with no label column.
  const std::string items = CsvTable(document.tables.front());
  EXPECT_TRUE(items.starts_with("variable,name,n_reference,")) << items;
  EXPECT_EQ(items.substr(items.find("\r\n") + 2, 4), "1,a,");
  EXPECT_EQ(CsvTable(document.tables.back()), "variable,value,label\r\n4,1,F\r\n4,2,M\r\n");
  EXPECT_EQ(CsvTable(document.tables[document.tables.size() - 2]),
            "variable,name,label\r\n1,a,NA\r\n2,b,NA\r\n3,c,NA\r\n4,sex,NA\r\n");
}

// Codes are whole numbers where they are, else their float's shortest text;
// a name or label a variable lacks is NA; a text with a comma is quoted.
TEST(VariablesExport, RowsByVariableAndCode) {
  const std::vector<ExportTable> tables = VariablesExport(
      {{7, {"x", "", {}}}, {2, {"", "Sum, weighted", {{0.5f, "half"}, {-1.0f, "none"}, {3e9f, "big"}}}}});
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(CsvTable(tables[0]), "variable,name,label\r\n2,NA,\"Sum, weighted\"\r\n7,x,NA\r\n");
  EXPECT_EQ(CsvTable(tables[1]), "variable,value,label\r\n2,-1,none\r\n2,0.5,half\r\n2,3000000000,big\r\n");
  EXPECT_TRUE(VariablesExport({}).empty());
}

}  // namespace
}  // namespace quarn
