#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../batch/batch_process.h"
#include "../export/results_folder.h"

namespace quarn {
namespace {

const std::string kVerbal = "data/verbal.txt --analysis dif-dichotomous --items 1-24 --group 26 --reference 0 --focal 1";

testing::BatchOutcome RunWith(const std::string& arguments) {
  return testing::RunBatchProgram(testing::SplitAtBlanks(arguments));
}

// The options reach the analysis: the worked example purified, and today's
// report first, byte for byte.
TEST(PurificationBatch, OptionsReachTheAnalysis) {
  const testing::BatchOutcome today = RunWith(kVerbal);
  const testing::BatchOutcome purified = RunWith(kVerbal + " --purify --purify-max=10 --purify-rule mh --alpha 0.05 --p-adjust holm");
  ASSERT_EQ(purified.exit_status, 0) << purified.err;
  EXPECT_EQ(purified.out.substr(0, today.out.size()), today.out);
  EXPECT_NE(purified.out.find("Steps taken: 6 (7 passes over the items)"), std::string::npos);
  EXPECT_NE(purified.out.find("Adjustment: Holm, after the last step"), std::string::npos);

  // Of --external and --match the later one counts.
  const testing::BatchOutcome rest = RunWith(kVerbal + " --external 25 --match rest");
  ASSERT_EQ(rest.exit_status, 0) << rest.err;
  EXPECT_NE(rest.out.find("DIF STATISTICS: DICHOTOMOUS ITEMS, REST SCORE"), std::string::npos);
  EXPECT_NE(rest.out.find("Stratifying variable: Sum of item responses"), std::string::npos);
  const testing::BatchOutcome external = RunWith(kVerbal + " --match rest --external 25 --p-adjust by");
  ASSERT_EQ(external.exit_status, 0) << external.err;
  EXPECT_EQ(external.out.find("REST SCORE"), std::string::npos);
  EXPECT_NE(external.out.find("Adjustment: Benjamini-Yekutieli"), std::string::npos);

  const testing::BatchOutcome anchored = RunWith(kVerbal + " --anchors 5,1-3");
  ASSERT_EQ(anchored.exit_status, 0) << anchored.err;
  EXPECT_NE(anchored.out.find("ANCHOR ITEMS\r\nEach item is added to the sum of its own test\r\n"
                              "Var 1     Var 2     Var 3     Var 5     \r\n"),
            std::string::npos);
}

// A command line that cannot be understood is refused before the import,
// even of a file that does not exist; what the request cannot combine is an
// "Analysis Error" after the import.
TEST(PurificationBatch, RefusesWhatItCannotUse) {
  const std::string missing = "no-such-file.txt --analysis dif-dichotomous --items 1-24 --group 26";
  const std::vector<std::pair<std::string, std::string>> usage{
      {" --p-adjust fdr", "unknown adjustment method: fdr"},
      {" --p-adjust BH", "unknown adjustment method: BH"},
      {" --purify --purify-rule chi", "unknown purification rule: chi"},
      {" --purify-max 3", "--purify-max needs --purify"},
      {" --purify --purify-max 0", "--purify-max: not a number of steps"},
      {" --alpha 0", "--alpha: not a level between 0 and 1"},
      {" --alpha 0,05", "--alpha: not a level between 0 and 1"},
      {" --purify --adjust-each-step", "--adjust-each-step needs --p-adjust with a method"},
      {" --adjust-each-step --p-adjust holm", "--adjust-each-step needs --purify"},
      {" --match total", "--match: unknown matching score: total"},
      {" --anchors 1-", "--anchors: not a list"},
  };
  for (const auto& [options, error] : usage) {
    const testing::BatchOutcome outcome = RunWith(missing + options);
    EXPECT_EQ(outcome.exit_status, 2) << options;
    EXPECT_EQ(outcome.out, "") << options;
    EXPECT_NE(outcome.err.find(error), std::string::npos) << options << ": " << outcome.err;
  }
  const testing::BatchOutcome dtf = RunWith("no-such-file.txt --analysis dtf-dichotomous --purify");
  EXPECT_EQ(dtf.exit_status, 2);
  for (const char* rule : {"cdr", "ets-c"}) {
    const testing::BatchOutcome polytomous =
        RunWith("no-such-file.txt --analysis dif-polytomous --items 1-24 --group 26 --purify --purify-rule " +
                std::string(rule));
    EXPECT_EQ(polytomous.exit_status, 2) << rule;
    EXPECT_NE(polytomous.err.find("dif-polytomous flags by the Mantel chi-square; its only rule is mh"),
              std::string::npos)
        << polytomous.err;
  }

  const testing::BatchOutcome outside = RunWith(kVerbal + " --anchors 1-27");
  EXPECT_EQ(outside.exit_status, 2);
  EXPECT_EQ(outside.out, "");

  const testing::BatchOutcome both = RunWith(kVerbal + " --purify --anchors 1-5");
  EXPECT_EQ(both.exit_status, 1);
  EXPECT_NE(both.err.find("Analysis Error: Anchor items and purification cannot be used together"), std::string::npos)
      << both.err;
  EXPECT_EQ(both.out.find("DIF analysis"), std::string::npos);
}

// A default given is a default omitted: --alpha alone only sets the level,
// so that --alpha 0.05 writes the report and the results of a run without
// it, byte for byte, and any level writes the report alone. The P-VALUES
// block follows the report, as it is, with --p-values or an adjustment; its
// first lines are those of the block of a run whose matching changed.
TEST(PurificationBatch, PValuesBlockOnlyWhereItIsAskedFor) {
  struct Case {
    std::string options;
    std::string block;  // the first lines after today's report; empty: nothing after it
  };
  const std::vector<Case> cases{
      {" --alpha 0.05", ""},
      {" --alpha 0.01", ""},
      {" --p-adjust none", ""},
      {" --p-values",
       "P-VALUES OF MH CHI (chi-square, 1 df)\r\nAdjustment: none\r\nFlag: adjusted p below alpha = 0.05\r\n"},
      {" --p-values --alpha 0.01",
       "P-VALUES OF MH CHI (chi-square, 1 df)\r\nAdjustment: none\r\nFlag: adjusted p below alpha = 0.01\r\n"},
      {" --p-adjust holm", "P-VALUES OF MH CHI (chi-square, 1 df)\r\nAdjustment: Holm\r\n"},
  };
  const testing::BatchOutcome today = RunWith(kVerbal);
  for (const Case& c : cases) {
    const testing::BatchOutcome run = RunWith(kVerbal + c.options);
    ASSERT_EQ(run.exit_status, 0) << c.options << ": " << run.err;
    ASSERT_EQ(run.out.substr(0, today.out.size()), today.out) << c.options;
    EXPECT_EQ(run.out.substr(today.out.size(), c.block.size()), c.block) << c.options;
    if (c.block.empty()) {
      EXPECT_EQ(run.out.size(), today.out.size()) << c.options;
    }
  }

  // The same for the other DIF analyses, with the results as one JSON document.
  for (const std::string& analysis :
       {kVerbal, std::string("data/verbal_poly.txt --analysis dif-polytomous --items 1-24 --group 26 --reference 0 "
                             "--focal 1"),
        std::string("data/bfi.txt --analysis dif-gmh --items 1-10 --group 27 --reference 3 --focal 1,2,4")}) {
    const testing::ResultsFolder folder;
    const std::string omitted = folder.path() + "/omitted.json";
    const std::string given = folder.path() + "/given.json";
    const testing::BatchOutcome without = RunWith(analysis + " --results " + omitted);
    const testing::BatchOutcome with_default = RunWith(analysis + " --alpha 0.05 --results " + given);
    EXPECT_EQ(with_default.out, without.out) << analysis;
    EXPECT_EQ(testing::ReadWholeFile(given), testing::ReadWholeFile(omitted)) << analysis;
    const testing::BatchOutcome asked = RunWith(analysis + " --p-values");
    EXPECT_EQ(asked.out.substr(0, without.out.size()), without.out) << analysis;
    EXPECT_EQ(asked.out.substr(without.out.size(), 11), "P-VALUES OF") << analysis;
  }
}

}  // namespace
}  // namespace quarn
