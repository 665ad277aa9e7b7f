#include <gtest/gtest.h>

#include <string>

#include "../dif/peer_tables.h"
#include "csv_reader.h"
#include "export/csv_export.h"
#include "export_runs.h"
#include "results_folder.h"

namespace quarn {
namespace {

using testing::Groups;
using testing::Items;

// Case verbal-fixed-ipp1 of tests/data_files/peers/delta-plot.csv: verbal.txt
// items 1-24 by Var 26, threshold 0.8, purification ipp1.
AnalysisChoices FixedIpp1() {
  AnalysisChoices choices = Groups(Items(1, 24), 26, "0", "1");
  choices.dif_options.DeltaPlot.FixedThreshold = 0.8;
  choices.dif_options.DeltaPlot.Purification = DeltaPurification::Ipp1;
  return choices;
}

const ExportTable* TableNamed(const ExportDocument& document, const std::string& name) {
  for (const ExportTable& table : document.tables) {
    if (table.name == name) return &table;
  }
  return nullptr;
}

std::string Setting(const ExportDocument& document, const std::string& key) {
  ExportTable run{"run", {"key", "value"}, {}};
  for (const SettingRow& row : document.settings) {
    if (row.key == key) run.rows.push_back({row.key, row.value});
  }
  const testing::CsvRows csv = testing::ReadCsv(CsvTable(run));
  return csv.rows.size() == 1 ? csv.rows[0].at("value") : "absent";
}

// The delta plot's table and settings, as the CSV writes them, agree with
// the reference: proportions before the bounds, deltas, distances to the
// final axis and flags; the axis, threshold and refits of the run.
TEST(DeltaPlotExport, TableAndSettingsOfARunThatAsksForThePlot) {
  const ExportDocument document = testing::ExportRun("dif-dichotomous", "verbal.txt", FixedIpp1()).document;
  const ExportTable* table = TableNamed(document, "delta_plot");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->columns, (std::vector<std::string>{"variable", "name", "p_reference", "p_focal", "delta_reference",
                                                      "delta_focal", "distance", "flagged"}));
  const testing::CsvRows csv = testing::ReadCsv(CsvTable(*table));
  std::vector<testing::PeerRow> peer;
  for (const testing::PeerRow& row : testing::ReadPeerTable("delta-plot.csv")) {
    if (row.at("case") == "verbal-fixed-ipp1") peer.push_back(row);
  }
  ASSERT_EQ(csv.rows.size(), 24u);
  ASSERT_EQ(peer.size(), 24u);
  for (std::size_t k = 0; k < peer.size(); ++k) {
    EXPECT_EQ(csv.rows[k].at("variable"), peer[k].at("variable"));
    for (const char* column : {"p_reference", "p_focal", "delta_reference", "delta_focal", "distance"}) {
      EXPECT_NEAR(std::stod(csv.rows[k].at(column)), std::stod(peer[k].at(column)), 1e-9) << k << " " << column;
    }
    EXPECT_EQ(csv.rows[k].at("flagged"), peer[k].at("flagged")) << k;
  }
  EXPECT_EQ(Setting(document, "delta_purify"), "ipp1");
  EXPECT_NEAR(std::stod(Setting(document, "delta_axis_a")), std::stod(peer[0].at("axis_a")), 1e-9);
  EXPECT_NEAR(std::stod(Setting(document, "delta_axis_b")), std::stod(peer[0].at("axis_b")), 1e-9);
  EXPECT_EQ(Setting(document, "delta_threshold"), "0.8");
  EXPECT_EQ(Setting(document, "delta_purify_steps"), peer[0].at("steps"));
}

// A run without the plot's options exports as it did: no table, no setting
// of the plot, and the HTML page draws the three graphs it drew; one that
// asks for the plot draws it too.
TEST(DeltaPlotExport, OnlyARunThatAsksForThePlotExportsIt) {
  for (const bool asked : {false, true}) {
    AnalysisChoices choices = Groups(Items(1, 24), 26, "0", "1");
    choices.dif_options.DeltaPlot.Asked = asked;
    const std::variant<DataSet, Message> imported =
        ImportDataFile(std::string(QUARN_TEST_DATA) + "/data/verbal.txt", Delimiter::Space);
    const AnalysisOutcome outcome =
        ComputeAnalysis(*FindAnalysis("dif-dichotomous"), std::get<DataSet>(imported), choices, "verbal.txt");
    ASSERT_TRUE(outcome.Run);
    const ExportDocument document = RunDocument(*outcome.Run);
    EXPECT_EQ(TableNamed(document, "delta_plot") != nullptr, asked);
    EXPECT_EQ(Setting(document, "delta_threshold") != "absent", asked);

    std::vector<std::string> drawn;
    const testing::ResultsFolder folder;
    const std::optional<Message> unwritten =
        WriteRunExport(*outcome.Run, folder.path() + "/run.html", ExportFormat::Html, [&drawn](const PlotData& plot, PlotSize) {
          drawn.push_back(plot.FileStem);
          return std::string("<svg/>");
        });
    ASSERT_FALSE(unwritten) << unwritten->text;
    std::vector<std::string> expected{"dif-dichotomous-log-odds-ratios", "dif-dichotomous-conditional-differences",
                                      "dif-dichotomous-group-curves"};
    if (asked) expected.push_back("dif-dichotomous-delta-plot");
    EXPECT_EQ(drawn, expected);
  }
}

}  // namespace
}  // namespace quarn
