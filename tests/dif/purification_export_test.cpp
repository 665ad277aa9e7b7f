#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../export/csv_reader.h"
#include "catalog.h"
#include "data/data_import.h"
#include "export/csv_export.h"
#include "export/results_tables.h"
#include "peer_tables.h"
#include "../core_test_support.h"

namespace quarn {
namespace {

// The exported tables of the worked example's dichotomous DIF run.
testing::CsvRows Exported(const DifOptions& options, const std::string& table) {
  const AnalysisOutcome outcome =
      ComputeAnalysis(*FindAnalysis("dif-dichotomous"), testing::Imported("verbal.txt"), testing::VerbalChoices(options));
  EXPECT_TRUE(outcome.Run != nullptr);
  const ExportDocument document =
      DichotomousDifExport({}, std::get<DichotomousDifResults>(outcome.Run->Results), outcome.Run->Strata);
  for (const ExportTable& exported : document.tables) {
    if (exported.name == table) return testing::ReadCsv(CsvTable(exported));
  }
  ADD_FAILURE() << "no table " << table;
  return {};
}

// Every DIF run has its p-values: without options unadjusted, flagged below
// 0.05 (the items 6, 12, 16, 17, 19 and 20); with Holm the adjusted
// p of item 6 is the 0.046617, the only one flagged.
TEST(PurificationExport, PValuesOfEveryRun) {
  const testing::CsvRows plain = Exported(DifOptions(), "p_values");
  ASSERT_EQ(plain.rows.size(), 24u);
  EXPECT_EQ(plain.header, (std::vector<std::string>{"variable", "name", "statistic", "p", "p_adjusted", "method", "flagged"}));
  std::vector<std::string> flagged;
  for (const auto& row : plain.rows) {
    EXPECT_EQ(row.at("method"), "none");
    EXPECT_EQ(row.at("p_adjusted"), row.at("p"));
    if (row.at("flagged") == "TRUE") flagged.push_back(row.at("variable"));
  }
  EXPECT_EQ(flagged, (std::vector<std::string>{"6", "12", "16", "17", "19", "20"}));
  // verbal-p-values.csv, item 6 with the continuity correction.
  EXPECT_NEAR(testing::ParsedNumber(plain.rows[5].at("p")), 0.00194237667553004, 1e-15);
  EXPECT_NEAR(testing::ParsedNumber(plain.rows[5].at("statistic")), 9.60320864404615, 1e-12);

  DifOptions holm;
  holm.PAdjust = PAdjustMethod::Holm;
  const testing::CsvRows adjusted = Exported(holm, "p_values");
  EXPECT_EQ(adjusted.rows[5].at("method"), "holm");
  EXPECT_NEAR(testing::ParsedNumber(adjusted.rows[5].at("p_adjusted")), 0.046617, 5e-7);
  EXPECT_EQ(adjusted.rows[5].at("flagged"), "TRUE");
  EXPECT_EQ(adjusted.rows[11].at("flagged"), "FALSE");
}

// verbal-purification-steps.csv, run cc_purify: one row per step and item,
// step 0 first, with difR's anchor set, chi-square, p and flag.
TEST(PurificationExport, StepsOfAPurifiedRun) {
  DifOptions purify;
  purify.Purify = true;
  const testing::CsvRows steps = Exported(purify, "purification");
  EXPECT_EQ(steps.header, (std::vector<std::string>{"step", "variable", "in_matching", "statistic", "p", "flagged"}));
  std::size_t row = 0;
  for (const testing::PeerRow& peer : testing::ReadPeerTable("verbal-purification-steps.csv")) {
    if (peer.at("run") != "cc_purify") continue;
    ASSERT_LT(row, steps.rows.size());
    const auto& ours = steps.rows[row++];
    EXPECT_EQ(ours.at("step"), peer.at("step"));
    EXPECT_EQ(ours.at("variable"), peer.at("item"));
    EXPECT_EQ(ours.at("in_matching"), peer.at("in_anchor"));
    EXPECT_EQ(ours.at("flagged"), peer.at("flagged"));
    EXPECT_NEAR(testing::ParsedNumber(ours.at("statistic")), std::stod(peer.at("mh_chisq")), 1e-9);
    EXPECT_NEAR(testing::ParsedNumber(ours.at("p")), std::stod(peer.at("p_value")), 1e-12);
  }
  EXPECT_EQ(row, steps.rows.size());
}

}  // namespace
}  // namespace quarn
