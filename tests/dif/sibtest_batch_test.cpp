#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "../batch/batch_process.h"
#include "../export/results_folder.h"

namespace quarn {
namespace {

using testing::BatchOutcome;
using testing::ReadTestDataFile;
using testing::RunBatchProgram;
using testing::SplitAtBlanks;

constexpr const char* kWorkedExample =
    "data/msatb.txt --analysis dif-sibtest --items 1-20 --group 21 --reference 0 --focal 1";

// The worked example: item 1 on items 2-20, 12 used scores of 1,169 cases,
// beta_uni -0.085765 (SE 0.024054), chi-square 12.7130 (p 0.000363), every
// used score on one side of the crossing, so that the Crossing SIBTEST is
// SIBTEST with 1 df. The golden file was written by this program; each of
// its numbers is one the R model of the published formulas gives
// (SibtestPeer reads the same run's table), the worked example's among them.
// With --results and --plot the report stays the same bytes.
TEST(SibtestBatch, WorkedExampleIsItsGoldenReportWithItsResultsAndGraphs) {
  const testing::ResultsFolder folder;
  const std::string golden = ReadTestDataFile("golden/msatb-dif-sibtest.txt");
  ASSERT_FALSE(golden.empty());
  for (const char* kind : {"sibtest-beta", "sibtest-differences"}) {
    const std::string plot = folder.path() + "/" + kind + ".svg";
    const BatchOutcome outcome = RunBatchProgram(SplitAtBlanks(std::string(kWorkedExample) + " --results " +
                                                               folder.path() + "/r --plot " + plot +
                                                               " --plot-kind " + kind));
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(testing::FirstDifference(golden, outcome.out), "") << kind;
  }
  EXPECT_EQ(folder.Files(), (std::set<std::string>{"r_run.csv", "r_items.csv", "r_sibtest_scores.csv",
                                                   "r_p_values.csv", "sibtest-beta.svg",
                                                   "sibtest-differences.svg"}));

  const testing::CsvRows items = folder.Csv("r_items.csv");
  EXPECT_EQ(items.header, (std::vector<std::string>{"variable", "name", "n_reference", "n_focal", "beta_uni",
                                                     "beta_uni_se", "sibtest_chi", "sibtest_p", "beta_cross",
                                                     "csibtest_chi", "csibtest_df", "csibtest_p", "crossing_score",
                                                     "scores_used", "cases_used"}));
  ASSERT_EQ(items.rows.size(), 20u);
  const auto& var1 = items.rows[0];
  EXPECT_EQ(var1.at("n_reference"), "484");
  EXPECT_EQ(var1.at("n_focal"), "923");
  EXPECT_EQ(var1.at("scores_used"), "12");
  EXPECT_EQ(var1.at("cases_used"), "1169");
  EXPECT_EQ(var1.at("csibtest_df"), "1");
  // Half a unit of the worked example's last digit.
  EXPECT_NEAR(std::stod(var1.at("beta_uni")), -0.085765, 5e-7);
  EXPECT_NEAR(std::stod(var1.at("beta_uni_se")), 0.024054, 5e-7);
  EXPECT_NEAR(std::stod(var1.at("sibtest_chi")), 12.7130, 5e-5);
  EXPECT_NEAR(std::stod(var1.at("sibtest_p")), 0.000363, 5e-7);
  EXPECT_EQ(std::stod(var1.at("beta_cross")), -std::stod(var1.at("beta_uni")));
  EXPECT_EQ(var1.at("csibtest_chi"), var1.at("sibtest_chi"));
  EXPECT_EQ(var1.at("csibtest_p"), var1.at("sibtest_p"));

  const std::string beta = testing::ReadWholeFile(folder.path() + "/sibtest-beta.svg");
  for (const char* text : {"Item SIBTEST Beta (reference Var 21 = 0, focal Var 21 = 1)",
                           "data/msatb.txt: SIBTEST, Var 1-20, rest score", "Var 20", "Flagged"}) {
    EXPECT_NE(beta.find(text), std::string::npos) << text;
  }
  const std::string differences = testing::ReadWholeFile(folder.path() + "/sibtest-differences.svg");
  for (const char* text : {"Corrected Conditional Differences: Var 1 (reference Var 21 = 0, focal Var 21 = 1)",
                           "Matching score (rest score)", "Weighted line, crossing at 18.4026"}) {
    EXPECT_NE(differences.find(text), std::string::npos) << text;
  }
}

// The SIBTEST options of the command line reach the run: with them the
// report after the import is the golden report of the same purified run with
// Holm's adjustment and 200 sign flips from seed 3, which the core tests
// write from the request itself; on one thread or eight.
TEST(SibtestBatch, OptionsGiveTheReportOfTheSameRequest) {
  const std::string golden = ReadTestDataFile("golden/msatb-dif-sibtest-report.txt");
  ASSERT_FALSE(golden.empty());
  for (const char* threads : {"1", "8"}) {
    const BatchOutcome outcome = RunBatchProgram(
        SplitAtBlanks(std::string(kWorkedExample) +
                      " --purify --p-adjust holm --sibtest-permutations 200 --seed 3 --threads " + threads));
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    const std::size_t report = outcome.out.find("DIF analysis: ");
    ASSERT_NE(report, std::string::npos);
    EXPECT_EQ(testing::FirstDifference(golden, outcome.out.substr(report)), "") << threads;
  }
}

// The refusals of what SIBTEST cannot do: options it does not take are
// command lines that cannot be understood (exit 2, nothing written), the
// matching it cannot use a message of the request (exit 1).
TEST(SibtestBatch, WhatItCannotDoIsRefused) {
  struct Case {
    const char* options;
    int exit_status;
    std::string err;
  };
  const std::string usage = "\nTry 'quarn-batch --help'.\n";
  const Case cases[] = {
      {"--effect-sizes", 2, "quarn-batch: --effect-sizes applies to dif-dichotomous and dif-polytomous only" + usage},
      {"--match sum", 2, "quarn-batch: --match sum: dif-sibtest matches each item on its rest score" + usage},
      {"--purify --purify-rule ets-c", 2,
       "quarn-batch: --purify-rule ets-c: dif-sibtest flags by the SIBTEST chi-square; its only rule is mh" + usage},
      {"--sibtest-permutations 2000000", 2,
       "quarn-batch: --sibtest-permutations: at most 1000000 sign flips, not 2000000" + usage},
      {"--external 20", 1,
       "Analysis Error: SIBTEST matches each item on the rest score of its matching items; it cannot be stratified "
       "by an external variable.\n"},
      {"--stratum-size 2", 1,
       "Analysis Error: SIBTEST matches each item on its whole rest score; the stratum size must be 1.\n"},
      {"--print-strata", 1, "Analysis Error: SIBTEST matches each item on its own rest score and prints no strata.\n"},
  };
  for (const Case& c : cases) {
    const BatchOutcome outcome = RunBatchProgram(SplitAtBlanks(std::string(kWorkedExample) + " " + c.options));
    EXPECT_EQ(outcome.exit_status, c.exit_status) << c.options;
    EXPECT_EQ(outcome.err, c.err) << c.options;
    if (c.exit_status == 2) {
      EXPECT_EQ(outcome.out, "") << c.options;
    }
  }
}

}  // namespace
}  // namespace quarn
