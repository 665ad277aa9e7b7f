#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "../batch/batch_process.h"
#include "../export/results_folder.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

struct GoldenRun {
  const char* golden;
  const char* arguments;
  std::set<std::string> tables;
};

// The runs of the golden reports: with --results their standard output stays
// byte for byte the golden file (the reports checked against the shared
// reference reports), and the CSV files are exactly those of the analysis.
TEST(BatchResults, CsvFilesBesideTheUnchangedReport) {
  const std::string checked = std::string(testing::kSharedReferenceReport) + "; --results adds files only";
  const std::vector<GoldenRun> runs{
      {"verbal-dif-dichotomous.txt",
       "data/verbal.txt --analysis dif-dichotomous --items 1-24 --group 26 --reference 0 --focal 1 --print-strata",
       {"run", "items", "conditional", "strata", "p_values"}},
      {"bfi-dif-polytomous-agreeableness.txt",
       "data/bfi.txt --analysis dif-polytomous --items 1-5 --group 26 --reference 1 --focal 2",
       {"run", "items", "conditional", "strata", "p_values"}},
      {"verbal_poly-dtf-polytomous.txt",
       "data/verbal_poly.txt --analysis dtf-polytomous --items 1-24 --group 26 --reference 0 --focal 1",
       {"run", "dtf", "dtf_items", "strata"}},
      {"anxiety-dsf-cumulative.txt",
       "data/anxiety.txt --analysis dsf-cumulative --items 4-10 --group 2 --reference 0 --focal 1 --print-strata",
       {"run", "items", "steps", "strata"}},
      {"bfi-descriptives.txt", "data/bfi.txt --analysis descriptives --items 1-28", {"run", "descriptives"}},
      {"bfi-frequencies.txt", "data/bfi.txt --analysis frequencies --items 26-28", {"run", "frequencies"}},
  };
  for (const GoldenRun& run : runs) {
    const testing::ResultsFolder folder;
    EXPECT_TRUE(testing::MatchesGoldenReport(run.golden, checked,
                                             std::string(run.arguments) + " --results " + folder.path() + "/out"));
    std::set<std::string> expected;
    for (const std::string& table : run.tables) expected.insert("out_" + table + ".csv");
    EXPECT_EQ(folder.Files(), expected) << run.golden;
  }
}

TEST(BatchResults, JsonAndHtmlFilesBesideTheUnchangedReport) {
  const std::string checked = std::string(testing::kSharedReferenceReport) + "; --results adds a file only";
  const testing::ResultsFolder folder;
  const std::string arguments = "data/verbal.txt --analysis dtf-dichotomous --items 1-24 --group 26 --reference 0 "
                                "--focal 1 --print-strata --results ";
  EXPECT_TRUE(testing::MatchesGoldenReport("verbal-dtf-dichotomous.txt", checked, arguments + folder.path() + "/r.json"));
  EXPECT_TRUE(testing::MatchesGoldenReport("verbal-dtf-dichotomous.txt", checked, arguments + folder.path() + "/r.html"));
  EXPECT_EQ(folder.Files(), (std::set<std::string>{"r.json", "r.html"}));
  const nlohmann::json json = nlohmann::json::parse(testing::ReadWholeFile(folder.path() + "/r.json"));
  // The Tau^2 row of the golden report prints 0.235, 0.107 and 2.196.
  const nlohmann::json& tau = json.at("tables").at("dtf").at(0);
  EXPECT_EQ(tau.at("statistic"), "Tau^2");
  EXPECT_NEAR(tau.at("value").get<double>(), 0.235, 0.0005);
  EXPECT_NEAR(tau.at("z").get<double>(), 2.196, 0.0005);
  EXPECT_EQ(json.at("tables").at("dtf_items").size(), 24u);
}

// A target that cannot be written: one line on standard error, exit 1, the
// report still on standard output, and no file, whole or half, left behind.
// (A folder that does not exist is made: tests/export/results_folder_test.cpp.)
TEST(BatchResults, UnwritableTargetIsOneLineAndLeavesNoFile) {
  const std::string arguments =
      "data/verbal.txt --analysis dif-dichotomous --items 1-24 --group 26 --reference 0 --focal 1 --results ";
  const std::string report = testing::ReadTestDataFile("golden/verbal-dif-dichotomous.txt");
  const testing::ResultsFolder folder;
  fs::create_directory(folder.path() + "/taken.json");
  fs::create_directory(folder.path() + "/taken.json/r_run.csv");
  for (const std::string& target : {folder.path() + "/taken.json", folder.path() + "/taken.json/r"}) {
    const testing::BatchOutcome outcome = testing::RunBatchProgram(testing::SplitAtBlanks(arguments + target));
    EXPECT_EQ(outcome.exit_status, 1) << target;
    EXPECT_EQ(outcome.err.rfind("Export Results: The file could not be saved: " + folder.path(), 0), 0u)
        << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
    EXPECT_FALSE(outcome.out.empty());
  }
  EXPECT_EQ(folder.Files(), (std::set<std::string>{"taken.json"}));
  EXPECT_TRUE(fs::is_empty(folder.path() + "/taken.json/r_run.csv"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path() + "/taken.json"), fs::directory_iterator()), 1);
}

TEST(BatchResults, EmptyTargetIsAUsageError) {
  const testing::BatchOutcome outcome = testing::RunBatchProgram(
      {"data/verbal.txt", "--analysis", "descriptives", "--items", "1-2", "--results="});
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_EQ(outcome.err.rfind("quarn-batch: --results needs a file name\n", 0), 0u) << outcome.err;
  EXPECT_TRUE(outcome.out.empty());
}

}  // namespace
}  // namespace quarn
