#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../batch/batch_process.h"
#include "../export/csv_reader.h"
#include "../export/results_folder.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

const std::string kBfi = "data/bfi.txt --analysis dif-gmh --items 1-10 --group 27 --reference 3 --focal 1,2,4";

testing::BatchOutcome RunWith(const std::string& arguments) {
  return testing::RunBatchProgram(testing::SplitAtBlanks(arguments));
}

std::map<std::string, std::string> Settings(const testing::CsvRows& run) {
  std::map<std::string, std::string> settings;
  for (const auto& row : run.rows) settings[row.at("key")] = row.at("value");
  return settings;
}

// Every option reaches the run of several focal groups: today's report
// first, byte for byte, then the new blocks; the results gain the p-value
// and purification tables and the table of the sum of all items, and the
// run table names the options in force.
TEST(GmhPurificationBatch, OptionsReachTheRunAndItsResults) {
  const testing::BatchOutcome today = RunWith(kBfi);
  ASSERT_EQ(today.exit_status, 0) << today.err;
  const testing::ResultsFolder folder;
  const testing::BatchOutcome purified = RunWith(kBfi + " --purify --purify-max 4 --purify-rule mh --alpha 0.01 "
                                                        "--p-adjust holm --adjust-each-step --results " +
                                                 folder.path() + "/out");
  ASSERT_EQ(purified.exit_status, 0) << purified.err;
  EXPECT_EQ(purified.out.substr(0, today.out.size()), today.out);
  for (const char* block : {"Flag rule: Holm adjusted p of GMH below alpha = 0.01, at every step\r\n",
                            "Maximum number of steps: 4\r\n", "PURIFIED MATCHING SUM\r\n",
                            "Adjustment: Holm, at every step of the flag rule\r\n"}) {
    EXPECT_NE(purified.out.find(block), std::string::npos) << block;
  }

  EXPECT_EQ(folder.Files(), (std::set<std::string>{"out_run.csv", "out_items.csv", "out_items_full_sum.csv",
                                                   "out_groups.csv", "out_strata.csv", "out_p_values.csv",
                                                   "out_purification.csv"}));
  const testing::CsvRows p_values = folder.Csv("out_p_values.csv");
  EXPECT_EQ(p_values.header,
            (std::vector<std::string>{"variable", "name", "statistic", "p", "p_adjusted", "method", "flagged"}));
  ASSERT_EQ(p_values.rows.size(), 10u);
  EXPECT_EQ(p_values.rows[0].at("method"), "holm");
  const testing::CsvRows steps = folder.Csv("out_purification.csv");
  EXPECT_EQ(steps.header, (std::vector<std::string>{"step", "variable", "in_matching", "statistic", "p", "flagged"}));
  EXPECT_EQ(steps.rows.size() % 10, 0u);
  EXPECT_EQ(steps.rows.front().at("step"), "0");

  std::map<std::string, std::string> settings = Settings(folder.Csv("out_run.csv"));
  const std::map<std::string, std::string> options{
      {"purify", "TRUE"},  {"purify_max", "4"},        {"purify_rule", "mh"}, {"alpha", "0.01"},
      {"p_adjust", "holm"}, {"adjust_each_step", "TRUE"}, {"anchors", ""},      {"match", "sum"}};
  for (const auto& [key, value] : options) EXPECT_EQ(settings[key], value) << key;
  EXPECT_EQ(settings.count("effect_sizes"), 0u);

  // A run without the options writes the tables it wrote before.
  const testing::ResultsFolder plain;
  ASSERT_EQ(RunWith(kBfi + " --results " + plain.path() + "/out").exit_status, 0);
  EXPECT_EQ(plain.Files(), (std::set<std::string>{"out_run.csv", "out_items.csv", "out_groups.csv", "out_strata.csv"}));
  EXPECT_EQ(Settings(plain.Csv("out_run.csv"))["purify"], "FALSE");
}

// The rest score and anchor items, and the JSON document's tables.
TEST(GmhPurificationBatch, RestScoreAnchorsAndJson) {
  const testing::ResultsFolder folder;
  const std::string json_file = folder.path() + "/r.json";
  const testing::BatchOutcome rest = RunWith(kBfi + " --match rest --p-adjust bh --results " + json_file);
  ASSERT_EQ(rest.exit_status, 0) << rest.err;
  EXPECT_NE(rest.out.find("DIF STATISTICS: GENERALIZED MANTEL-HAENSZEL, REST SCORE\r\n"), std::string::npos);
  const nlohmann::json json = nlohmann::json::parse(testing::ReadWholeFile(json_file));
  EXPECT_EQ(json.at("settings").at("match"), "rest");
  EXPECT_EQ(json.at("tables").at("p_values").size(), 10u);
  EXPECT_FALSE(json.at("tables").contains("purification"));

  const testing::BatchOutcome anchored = RunWith(kBfi + " --anchors 3,5-8");
  ASSERT_EQ(anchored.exit_status, 0) << anchored.err;
  EXPECT_NE(anchored.out.find("DIF STATISTICS: GENERALIZED MANTEL-HAENSZEL, ANCHOR ITEMS SUM\r\n"), std::string::npos);
  EXPECT_NE(anchored.out.find("ANCHOR ITEMS\r\nEach item is added to the sum of its own test\r\n"
                              "Var 3     Var 5     Var 6     Var 7     Var 8     \r\n"),
            std::string::npos);
}

// The CDR and ETS rules are a usage error before the import (the file does
// not exist); purification with an external variable is the request's
// "Analysis Error", as in the other DIF analyses.
TEST(GmhPurificationBatch, RefusesTheRulesOfOneFocalGroup) {
  const std::string missing = "no-such-file.txt --analysis dif-gmh --items 1-10 --group 27 --focal 1,2";
  for (const char* rule : {"cdr", "ets-c"}) {
    const testing::BatchOutcome outcome = RunWith(missing + " --purify --purify-rule " + rule);
    EXPECT_EQ(outcome.exit_status, 2) << rule;
    EXPECT_EQ(outcome.out, "") << rule;
    EXPECT_NE(outcome.err.find(std::string("--purify-rule ") + rule +
                               ": dif-gmh flags by the GMH statistic; its only rule is mh"),
              std::string::npos)
        << outcome.err;
  }
  const testing::BatchOutcome external = RunWith(kBfi + " --external 28 --purify");
  EXPECT_EQ(external.exit_status, 1);
  EXPECT_NE(external.err.find("Analysis Error: Purification needs the sum of item responses"), std::string::npos)
      << external.err;
}

}  // namespace
}  // namespace quarn
