#include "export/logistic_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../dif/regression_runs.h"
#include "csv_reader.h"
#include "export/csv_export.h"
#include "export/results_tables.h"

namespace quarn {
namespace {

using testing::Agrees;
using testing::PeerNumber;

struct LogisticRun {
  AnalysisRequest request;
  Strata strata;
  LogisticDifResults results;
  ExportDocument document;
};

LogisticRun LogisticExportOf(const std::string& file, const AnalysisChoices& choices, const LogisticOptions& options) {
  const DataSet data = testing::Imported(file);
  LogisticRun run{testing::CheckedRequest(choices), {}, {}, {}};
  run.request.Logistic = options;
  run.strata = testing::StrataOf(run.request, data, ItemRange::NotGathered);
  run.results = std::get<LogisticDifResults>(ComputeLogisticDif(data, run.request, run.strata));
  run.document = LogisticDifExport(GroupRunSettings(file, *FindAnalysis("dif-logistic"), run.request, run.strata),
                                   run.results, run.strata);
  return run;
}

std::vector<std::string> TableNames(const ExportDocument& document) {
  std::vector<std::string> names;
  for (const ExportTable& table : document.tables) names.push_back(table.name);
  return names;
}

std::string SettingText(const ExportDocument& document, const std::string& key) {
  for (const SettingRow& row : document.settings) {
    if (row.key == key) return std::get<std::string>(row.value);
  }
  return "(none)";
}

// The items table of msatb.txt items 1-20 holds the columns the researcher
// asked for, each statistic unrounded: the CSV read back agrees with glm (the
// peer table of logistic_item_test.cpp) far beyond the printed digits. A run
// without the DIF options has no p-value tables.
TEST(LogisticExport, ItemsHoldEveryStatisticUnrounded) {
  const LogisticRun run = LogisticExportOf("msatb.txt", testing::RegressionChoices(1, 20, 21, "0", "1", 3),
                                           {LogisticTest::Wald, LogisticComparison::Uniform});
  EXPECT_EQ(TableNames(run.document), (std::vector<std::string>{"items", "strata"}));
  EXPECT_EQ(SettingText(run.document, "logistic_test"), "wald");
  EXPECT_EQ(SettingText(run.document, "logistic_type"), "uniform");
  const testing::CsvRows items = testing::ReadCsv(CsvTable(run.document.tables[0]));
  EXPECT_EQ(items.header,
            (std::vector<std::string>{
                "variable",     "name",           "n_reference",     "n_focal",           "lr_uniform",
                "lr_uniform_p", "lr_nonuniform",  "lr_nonuniform_p", "lr_both",           "lr_both_p",
                "wald_uniform", "wald_uniform_p", "wald_nonuniform", "wald_nonuniform_p", "wald_both",
                "wald_both_p",  "r2_uniform",     "r2_nonuniform",   "r2_both",           "zt_class",
                "jg_class",     "b_group",        "b_group_se",      "b_interaction",     "b_interaction_se"}));
  const std::vector<testing::PeerRow> peers = testing::ReadPeerTable("msatb-logistic.csv");
  ASSERT_EQ(items.rows.size(), peers.size());
  for (std::size_t k = 0; k < peers.size(); ++k) {
    SCOPED_TRACE("item " + std::to_string(k + 1));
    const auto& row = items.rows[k];
    for (const char* column : {"lr_uniform", "lr_both", "wald_nonuniform", "wald_both", "r2_uniform", "r2_both",
                               "b_group", "b_interaction_se"}) {
      EXPECT_TRUE(Agrees(testing::ParsedNumber(row.at(column)), PeerNumber(peers[k], column), 1e-8)) << column;
    }
    EXPECT_EQ(row.at("zt_class"), "A");
  }
  // Item 1's 2-df p: pchisq(14.7603409963876, 2, lower.tail = FALSE) = 0.000623494572238 (R).
  EXPECT_TRUE(Agrees(testing::ParsedNumber(items.rows[0].at("lr_both_p")), 0.000623494572238, 1e-9));
}

// With the rest score the items table holds the statistics on each item's
// rest score, the full sum follows as items_full_sum, and the p-values are
// those of the chosen test; purification adds its steps.
TEST(LogisticExport, FinalMatchingAndPValueTables) {
  AnalysisChoices choices = testing::RegressionChoices(1, 24, 26, "0", "1", 3);
  choices.dif_options.RestScore = true;
  const LogisticRun rest = LogisticExportOf("verbal.txt", choices, {});
  EXPECT_EQ(TableNames(rest.document), (std::vector<std::string>{"items", "items_full_sum", "strata", "p_values"}));
  const ExportTable& items = rest.document.tables[0];
  const ExportTable& full = rest.document.tables[1];
  const ExportTable& p_values = rest.document.tables[3];
  for (std::size_t k = 0; k < 24; ++k) {
    SCOPED_TRACE(k);
    const double final_lr = rest.results.FinalStatistics[k].Of(LogisticComparison::Both).Lr.Statistic.UnroundedValue();
    const double sum_lr = rest.results.Items[k].Statistics.Of(LogisticComparison::Both).Lr.Statistic.UnroundedValue();
    EXPECT_NE(final_lr, sum_lr);
    EXPECT_EQ(std::get<Result>(items.rows[k][8]).UnroundedValue(), final_lr);
    EXPECT_EQ(std::get<Result>(full.rows[k][8]).UnroundedValue(), sum_lr);
    EXPECT_EQ(std::get<Result>(p_values.rows[k][2]).UnroundedValue(), final_lr);
  }
  choices.dif_options.Purify = true;
  EXPECT_EQ(TableNames(LogisticExportOf("verbal.txt", choices, {}).document),
            (std::vector<std::string>{"items", "items_full_sum", "strata", "p_values", "purification"}));
}

// The ordinal items table: the columns asked for, unrounded statistics that
// agree with MASS::polr (the peer table of ordinal_item_test.cpp).
TEST(OrdinalExport, ItemsHoldEveryStatisticUnrounded) {
  const DataSet data = testing::Imported("bfi.txt");
  AnalysisChoices choices = testing::RegressionChoices(1, 5, 26, "1", "2");
  choices.logistic_options.Comparison = LogisticComparison::NonUniform;
  const AnalysisRequest request = testing::CheckedRequest(choices);
  const Strata strata = testing::StrataOf(request, data, ItemRange::Gathered);
  const OrdinalDifResults results = std::get<OrdinalDifResults>(ComputeOrdinalDif(data, request, strata));
  const ExportDocument document =
      OrdinalDifExport(GroupRunSettings("bfi.txt", *FindAnalysis("dif-ordinal"), request, strata), results, strata);
  EXPECT_EQ(TableNames(document), (std::vector<std::string>{"items", "strata"}));
  EXPECT_EQ(SettingText(document, "logistic_type"), "nonuniform");
  EXPECT_EQ(SettingText(document, "logistic_test"), "(none)");
  const testing::CsvRows items = testing::ReadCsv(CsvTable(document.tables[0]));
  EXPECT_EQ(items.header, (std::vector<std::string>{"variable",     "name",          "n_reference",   "n_focal",
                                                    "lr_12",        "lr_12_p",       "lr_23",         "lr_23_p",
                                                    "lr_13",        "lr_13_p",       "mcfadden_12",   "mcfadden_23",
                                                    "mcfadden_13",  "nagelkerke_12", "nagelkerke_23", "nagelkerke_13",
                                                    "cox_snell_12", "cox_snell_23",  "cox_snell_13",  "beta_change"}));
  const std::vector<testing::PeerRow> peers = testing::ReadPeerTable("bfi-ordinal.csv");
  ASSERT_EQ(items.rows.size(), peers.size());
  for (std::size_t k = 0; k < peers.size(); ++k) {
    SCOPED_TRACE("item " + std::to_string(k + 1));
    for (const char* column : {"lr_12", "lr_23", "lr_13", "mcfadden_13", "nagelkerke_12", "cox_snell_23"}) {
      EXPECT_TRUE(Agrees(testing::ParsedNumber(items.rows[k].at(column)), PeerNumber(peers[k], column), 1e-6))
          << column;
    }
    EXPECT_TRUE(
        Agrees(testing::ParsedNumber(items.rows[k].at("beta_change")), PeerNumber(peers[k], "beta_change"), 1e-5));
  }
}

}  // namespace
}  // namespace quarn
