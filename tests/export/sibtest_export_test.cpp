/*
 * Runs SIBTEST analyses on sample response files, turns the results into export documents and
 * checks what their tables and settings hold. Tables are written to CSV text and read back before
 * they are compared, so the cell formatting is tested along with the numbers. Expected statistics
 * come from peer tables of an R model, matched row by row. The earlier tests hand results straight
 * to the SIBTEST export, while the last goes through the catalog and so also covers the p-values,
 * the purification steps and the run's general settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../core_test_support.h"
#include "../dif/peer_tables.h"
#include "../dif/sibtest_fixture.h"
#include "csv_reader.h"
#include "catalog.h"
#include "export/csv_export.h"
#include "export/run_export.h"
#include "export/sibtest_export.h"

namespace quarn {
namespace {

using testing::Imported;
using testing::ItemsByGroup;
using testing::PeerRow;
using testing::ReadCsv;
using testing::ReadPeerTable;
using testing::RunOf;

// The reference points into the document, so callers keep the document in a named local for as
// long as they use the table. A missing name records a failure and yields the first table, which
// lets the test go on but needs a document with at least one table.
const ExportTable& TableNamed(const ExportDocument& document, const std::string& name) {
  for (const ExportTable& table : document.tables) {
    if (table.name == name) return table;
  }
  ADD_FAILURE() << "no table " << name;
  return document.tables.front();
}

// A written cell against the R model's: the same text for counts, flags and
// NA, within 1e-9 for the numbers.
void ExpectSameValue(const std::string& written, const std::string& model, const std::string& column) {
  // NA and flags must be settled as text here, because std::stod throws on them. An NA on one side
  // only therefore fails as a text mismatch.
  if (written == model || model == "NA" || written == "NA" || model == "TRUE" || model == "FALSE") {
    EXPECT_EQ(written, model) << column;
    return;
  }
  // The tolerance is relative above 1 and absolute below it: an expected 250 allows 2.5e-7, an
  // expected 0.02 allows 1e-9.
  const double expected = std::stod(model);
  EXPECT_NEAR(std::stod(written), expected, 1e-9 * std::max(1.0, std::fabs(expected))) << column;
}

TEST(SibtestExport, ItemsTableHoldsTheUnroundedStatisticsOfTheModel) {
  const ExportDocument document =
      SibtestExport({}, RunOf(Imported("msatb.txt"), ItemsByGroup(1, 20, 21, "0", "1")).Results);
  const testing::CsvRows items = ReadCsv(CsvTable(TableNamed(document, "items")));
  // The whole header is compared, so order counts too. No randomization column appears, as this
  // run asks for no permutations.
  EXPECT_EQ(items.header, (std::vector<std::string>{"variable", "name", "n_reference", "n_focal", "beta_uni",
                                                     "beta_uni_se", "sibtest_chi", "sibtest_p", "beta_cross",
                                                     "csibtest_chi", "csibtest_df", "csibtest_p", "crossing_score",
                                                     "scores_used", "cases_used"}));
  const std::vector<PeerRow> model = ReadPeerTable("sibtest-msatb.csv");
  // Stops the test on a differing row count, since the loop indexes both tables by the same k.
  ASSERT_EQ(items.rows.size(), model.size());
  for (std::size_t k = 0; k < model.size(); ++k) {
    SCOPED_TRACE("Var " + model[k].at("variable"));
    // The name is checked on its own, built from the model's variable number, and the column loop
    // skips it.
    EXPECT_EQ(items.rows[k].at("name"), "Var " + model[k].at("variable"));
    for (const std::string& column : items.header) {
      if (column != "name") ExpectSameValue(items.rows[k].at(column), model[k].at(column), column);
    }
  }
}

TEST(SibtestExport, ItemsWithoutStatisticsAreNaAndTheRandomizationPHasItsColumn) {
  // verbal_poly Var 2 has no used score (the R model), Var 16 four.
  const ExportDocument document = SibtestExport(
      {}, RunOf(Imported("verbal_poly.txt"), ItemsByGroup(1, 24, 26, "0", "1"), {.Permutations = 40}).Results);
  const testing::CsvRows items = ReadCsv(CsvTable(TableNamed(document, "items")));
  ASSERT_EQ(items.header.back(), "csibtest_randomization_p");
  // Rows follow the items from Var 1, so index 1 is Var 2 and index 15 below is Var 16.
  const auto& unformed = items.rows[1];
  for (const char* column : {"beta_uni", "beta_uni_se", "sibtest_chi", "sibtest_p", "beta_cross", "csibtest_chi",
                             "csibtest_df", "csibtest_p", "crossing_score", "csibtest_randomization_p"}) {
    EXPECT_EQ(unformed.at(column), "NA") << column;
  }
  // Counts stay numbers even where every statistic is NA.
  EXPECT_EQ(unformed.at("scores_used"), "0");
  EXPECT_EQ(unformed.at("n_reference"), "243");
  // With 40 permutations p must be a multiple of 1/40: 0.325 gives 13 and passes, 0.33 gives 13.2
  // and fails.
  const double p = std::stod(items.rows[15].at("csibtest_randomization_p"));
  // A share of 40 flips.
  EXPECT_EQ(p * 40.0, std::round(p * 40.0));
  // Settings are checked by position, so their order matters. std::get throws if a value is held
  // as another type, which makes these lines check the type as well.
  const std::vector<SettingRow>& settings = document.settings;
  ASSERT_EQ(settings.size(), 4u);
  EXPECT_EQ(settings[0].key, "sibtest_min_cases");
  EXPECT_EQ(std::get<std::int64_t>(settings[0].value), 5);
  EXPECT_EQ(std::get<std::string>(settings[1].value), "total");
  EXPECT_EQ(std::get<std::int64_t>(settings[2].value), 40);
  EXPECT_EQ(settings[3].key, "seed");
}

TEST(SibtestExport, ScoresTableIsTheModelsTableOfConditionalStatistics) {
  const ExportDocument document =
      SibtestExport({}, RunOf(Imported("msatb.txt"), ItemsByGroup(1, 20, 21, "0", "1")).Results);
  const testing::CsvRows scores = ReadCsv(CsvTable(TableNamed(document, "sibtest_scores")));
  // The table holds rows of several items, while the model's file covers item 1 alone.
  std::vector<std::map<std::string, std::string>> first_item;
  for (const auto& row : scores.rows) {
    if (row.at("variable") == "1") first_item.push_back(row);
  }
  // The model writes a difference of 0 where a score is not used, as it
  // enters the crossing line; the export leaves it NA there.
  const std::vector<PeerRow> model = ReadPeerTable("sibtest-msatb-scores-item1.csv");
  ASSERT_EQ(first_item.size(), model.size());
  // Rows pair up by position; comparing the score column as well exposes a shifted or missing
  // score.
  for (std::size_t k = 0; k < model.size(); ++k) {
    SCOPED_TRACE("score " + model[k].at("score"));
    const bool used = model[k].at("used") == "TRUE";
    for (const char* column : {"score", "n_reference", "n_focal", "mean_reference", "mean_focal", "used", "weight",
                               "corrected_reference", "corrected_focal"}) {
      ExpectSameValue(first_item[k].at(column), model[k].at(column), column);
    }
    // Passing NA as the expected value forces the text comparison, so a written 0 fails for an
    // unused score.
    ExpectSameValue(first_item[k].at("difference"), used ? model[k].at("difference") : "NA", "difference");
  }
}

// The document of a run through the catalog, as --results writes it: the
// settings name the rest score and the SIBTEST choices, the p-values table
// holds the final step's p of each item, and a purified run its steps.
TEST(SibtestExport, ARunsDocumentHoldsItsMatchingPValuesAndSteps) {
  const DataSet data = Imported("msatb.txt");
  struct Case {
    const char* what;
    bool purify;
    std::vector<std::string> tables;
    std::string adjusted_p_of_var1;  // Var 1's adjusted p as the report prints it (this run's and the golden one's)
  };
  const Case cases[] = {
      {"on the rest score", false, {"items", "sibtest_scores", "p_values"}, "0.0003631265"},
      {"purified, Holm", true, {"items", "sibtest_scores", "p_values", "purification"}, "0.02466248"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built afresh for each case, so purification and Holm never carry over from one to another.
    AnalysisChoices choices = ItemsByGroup(1, 20, 21, "0", "1");
    choices.dif_options.Purify = c.purify;
    if (c.purify) choices.dif_options.PAdjust = PAdjustMethod::Holm;
    const AnalysisOutcome outcome = ComputeAnalysis(*FindAnalysis("dif-sibtest"), data, choices, "msatb.txt");
    // A failed assertion leaves the whole test, not just this case.
    ASSERT_NE(outcome.Run, nullptr);
    const ExportDocument document = RunDocument(*outcome.Run);
    std::vector<std::string> names;
    for (const ExportTable& table : document.tables) names.push_back(table.name);
    // Compares the order of the tables as well as their presence.
    EXPECT_EQ(names, c.tables);
    std::map<std::string, std::string> settings;
    for (const auto& row : ReadCsv(CsvSettings(document.settings)).rows) settings[row.at("key")] = row.at("value");
    EXPECT_EQ(settings.at("match"), "rest");
    EXPECT_EQ(settings.at("purify"), c.purify ? "TRUE" : "FALSE");
    EXPECT_EQ(settings.at("sibtest_min_cases"), "5");
    EXPECT_EQ(settings.count("effect_sizes"), 0u);

    const testing::CsvRows items = ReadCsv(CsvTable(TableNamed(document, "items")));
    const testing::CsvRows p_values = ReadCsv(CsvTable(TableNamed(document, "p_values")));
    ASSERT_EQ(p_values.rows.size(), 20u);
    for (std::size_t k = 0; k < 20; ++k) {
      // Both cells are compared as text, so the two tables must write the same digits, in the
      // purified run too.
      EXPECT_EQ(p_values.rows[k].at("p"), items.rows[k].at("sibtest_p")) << k;
      EXPECT_EQ(p_values.rows[k].at("statistic"), items.rows[k].at("sibtest_chi")) << k;
    }
    // Half a unit of the report's seventh digit.
    EXPECT_NEAR(std::stod(p_values.rows[0].at("p_adjusted")), std::stod(c.adjusted_p_of_var1), 5e-9);
    EXPECT_EQ(p_values.rows[0].at("flagged"), "TRUE");
    // Only a purified run has this table; looking it up otherwise would record a failure.
    if (c.purify) {
      // Five passes over the twenty items, as the golden report's history shows.
      EXPECT_EQ(ReadCsv(CsvTable(TableNamed(document, "purification"))).rows.size(), 100u);
    }
  }
}

}  // namespace
}  // namespace quarn
