#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "../batch/batch_process.h"
#include "../export/results_folder.h"
#include "regression_runs.h"

namespace quarn {
namespace {

using testing::Agrees;
using testing::PeerNumber;

const std::string kMsatb =
    "data/msatb.txt --analysis dif-logistic --items 1-20 --group 21 --reference 0 --focal 1 --print-strata";
const std::string kMsatbImport =
    "Opened the text file: data/msatb.txt\r\nNumber of Cases: 1407\r\nNumber of Variables: 21\r\n\r\n\r\n\r\n\r\n";

testing::BatchOutcome RunWith(const std::string& arguments) {
  return testing::RunBatchProgram(testing::SplitAtBlanks(arguments));
}

// Whether the report has a line that begins with `start` and holds each of
// `cells` after it, in that order.
bool HasRow(const std::string& report, const std::string& start, const std::vector<std::string>& cells) {
  for (std::size_t at = report.find("\r\n" + start); at != std::string::npos;
       at = report.find("\r\n" + start, at + 2)) {
    const std::string line = report.substr(at + 2, report.find("\r\n", at + 2) - at - 2);
    std::size_t from = start.size();
    bool all = true;
    for (const std::string& cell : cells) {
      from = line.find(" " + cell, from);
      if (from == std::string::npos) {
        all = false;
        break;
      }
      from += cell.size() + 1;
    }
    if (all) return true;
  }
  return false;
}

// The worked example through quarn-batch: msatb.txt, items 1-20, group 21, 0
// against 1, on the sum. Its report is the import report and the golden
// report of the analysis; the published values of item 1 (uniform LR 14.6214,
// p 0.000131; both 14.7603, p 0.000623; Nagelkerke changes 0.01627 and
// 0.01643; classes A and A) and of item 17 (both change 0.004253, where the
// underflowing formula gives 0.003073) stand in it; the CSV items table has
// the researcher's columns, every statistic agreeing with glm taken to
// convergence (tests/data_files/peers/msatb-logistic.csv, written by
// tools/reference/logistic_reference.R); and the run's settings name the
// test and the comparison that flag.
TEST(RegressionBatch, TheWorkedExampleReportAndResults) {
  const testing::ResultsFolder folder;
  const testing::BatchOutcome run = RunWith(kMsatb + " --results " + folder.path() + "/msatb");
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(testing::FirstDifference(kMsatbImport + testing::ReadTestDataFile("golden/msatb-dif-logistic.txt"),
                                     run.out),
            "");
  EXPECT_TRUE(HasRow(run.out, "Var 1 ", {"14.6214", "0.000131", "0.139", "0.709", "14.7603", "0.000623"}));
  EXPECT_TRUE(HasRow(run.out, "Var 1 ", {"0.016272", "0.000154", "0.016426", "A", "A"}));
  EXPECT_TRUE(HasRow(run.out, "Var 17 ", {"0.004226", "2.8E-05", "0.004253", "A", "A"}));

  EXPECT_EQ(folder.Files(), (std::set<std::string>{"msatb_items.csv", "msatb_run.csv", "msatb_strata.csv"}));
  const testing::CsvRows items = folder.Csv("msatb_items.csv");
  EXPECT_EQ(items.header,
            (std::vector<std::string>{"variable",        "name",          "n_reference",      "n_focal",
                                      "lr_uniform",      "lr_uniform_p",  "lr_nonuniform",    "lr_nonuniform_p",
                                      "lr_both",         "lr_both_p",     "wald_uniform",     "wald_uniform_p",
                                      "wald_nonuniform", "wald_nonuniform_p", "wald_both",    "wald_both_p",
                                      "r2_uniform",      "r2_nonuniform", "r2_both",          "zt_class",
                                      "jg_class",        "b_group",       "b_group_se",       "b_interaction",
                                      "b_interaction_se"}));
  const std::vector<testing::PeerRow> peers = testing::ReadPeerTable("msatb-logistic.csv");
  ASSERT_EQ(items.rows.size(), peers.size());
  for (std::size_t k = 0; k < peers.size(); ++k) {
    SCOPED_TRACE("item " + std::to_string(k + 1));
    EXPECT_EQ(items.rows[k].at("variable"), std::to_string(k + 1));
    EXPECT_EQ(items.rows[k].at("n_reference"), peers[k].at("n_reference"));
    for (const char* column : {"lr_uniform", "lr_nonuniform", "lr_both", "wald_uniform", "wald_nonuniform",
                               "wald_both", "r2_uniform", "r2_nonuniform", "r2_both", "b_group", "b_group_se",
                               "b_interaction", "b_interaction_se"}) {
      EXPECT_TRUE(Agrees(testing::ParsedNumber(items.rows[k].at(column)), PeerNumber(peers[k], column), 1e-8))
          << column;
    }
    EXPECT_EQ(items.rows[k].at("zt_class"), "A");
    EXPECT_EQ(items.rows[k].at("jg_class"), "A");
  }
  EXPECT_TRUE(Agrees(testing::ParsedNumber(items.rows[0].at("lr_uniform_p")), 0.000131416, 1e-5));
  std::map<std::string, std::string> settings;
  for (const auto& row : folder.Csv("msatb_run.csv").rows) settings[row.at("key")] = row.at("value");
  EXPECT_EQ(settings["analysis"], "dif-logistic");
  EXPECT_EQ(settings["logistic_test"], "lr");
  EXPECT_EQ(settings["logistic_type"], "both");
}

// Both graphs of the worked example as quarn-batch draws them, the report
// unchanged beside them: the R2 change of every item with the class
// boundaries, and item 1's fitted curves over its nineteen strata with their
// reference/focal members (the golden report's stratum table: 1/2 in stratum
// 2, 4/10 in stratum 20). PNG and SVG alike.
TEST(RegressionBatch, TheWorkedExampleGraphs) {
  const testing::ResultsFolder folder;
  const testing::BatchOutcome plain = RunWith(kMsatb);
  struct Case {
    std::string kind;
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases{
      {"r2-change",
       {"R2 Change: Nagelkerke, both (reference Var 21 = 0, focal Var 21 = 1)", "Var 1", "Var 17", "Var 20",
        "JG B at 0.035", "ZT C at 0.26", "Jodoin-Gierl A"}},
      {"fitted-curves",
       {"Fitted Curves: Probability of 1 of Var 1 (reference Var 21 = 0, focal Var 21 = 1)", "2 (1/2)",
        "20 (4/10)", "Reference (Var 21 = 0)", "Focal (Var 21 = 1)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string svg = folder.path() + "/" + c.kind + ".svg";
    const std::string png = folder.path() + "/" + c.kind + ".png";
    for (const std::string& file : {svg, png}) {
      const testing::BatchOutcome drawn = RunWith(kMsatb + " --plot " + file + " --plot-kind " + c.kind);
      ASSERT_EQ(drawn.exit_status, 0) << drawn.err;
      EXPECT_EQ(drawn.out, plain.out);
    }
    const std::string drawing = testing::ReadWholeFile(svg);
    for (const std::string& text : c.texts) EXPECT_NE(drawing.find(">" + text + "<"), std::string::npos) << text;
    EXPECT_EQ(testing::ReadWholeFile(png).substr(0, 8), "\x89PNG\r\n\x1a\n");
  }
}

// The ordinal analysis and the logistic options through quarn-batch: the
// test and the comparison reach the report's flag legend, --logistic-test is
// refused for dif-ordinal with a usage error, and dif-ordinal's report and
// results come out of the same command line.
TEST(RegressionBatch, OptionsReachTheReports) {
  const testing::BatchOutcome wald = RunWith(kMsatb + " --logistic-test=wald --logistic-type nonuniform");
  ASSERT_EQ(wald.exit_status, 0) << wald.err;
  EXPECT_NE(wald.out.find("\r\nFlag: p of the Wald test of non-uniform (1 df) below alpha = 0.05, not adjusted.\r\n"),
            std::string::npos);

  const std::string bfi = "data/bfi.txt --analysis dif-ordinal --items 1-5 --group 26 --reference 1 --focal 2";
  const testing::BatchOutcome refused = RunWith(bfi + " --logistic-test wald");
  EXPECT_EQ(refused.exit_status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "quarn-batch: --logistic-test applies to dif-logistic only\nTry 'quarn-batch --help'.\n");

  const testing::ResultsFolder folder;
  const testing::BatchOutcome ordinal = RunWith(bfi + " --logistic-type uniform --results " + folder.path() + "/bfi");
  ASSERT_EQ(ordinal.exit_status, 0) << ordinal.err;
  EXPECT_NE(ordinal.out.find("DIF analysis: Ordinal logistic regression for polytomous items\r\n"), std::string::npos);
  EXPECT_NE(ordinal.out.find("Flag: p of the LR test 1-2 (1 df) below alpha = 0.05, not adjusted."),
            std::string::npos);
  const testing::CsvRows items = folder.Csv("bfi_items.csv");
  ASSERT_EQ(items.rows.size(), 5u);
  EXPECT_EQ(items.header.back(), "beta_change");
}

}  // namespace
}  // namespace quarn
