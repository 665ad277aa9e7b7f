#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch_process.h"

namespace quarn {
namespace {

using testing::RunBatchProgram;

std::string TestDataFile(const std::string& relative_path) {
  return testing::ReadWholeFile(std::string(QUARN_TEST_DATA) + "/" + relative_path);
}

// The import report of the four-case fixture data/strata_faults.txt (five
// variables: items 1-2, group 3, an external score 4 holding -3, 2, . and 5,
// and variable 5 missing in every case).
const std::string kFaultsImport =
    "Opened the text file: data/strata_faults.txt\r\nNumber of Cases: 4\r\nNumber of Variables: 5\r\n"
    "\r\n\r\n\r\n\r\n";

// Whole reports of the real bfi data, byte for byte as the reference files hold them.
TEST(BatchProgram, DescriptiveReportsMatchReferenceFiles) {
  struct Case {
    const char* golden;
    const char* arguments;
  };
  const std::vector<Case> cases = {
      {"golden/bfi-descriptives.txt", "data/bfi.txt --analysis descriptives --items 1-28"},
      {"golden/bfi-frequencies.txt", "data/bfi.txt --analysis frequencies --items 26-28"},
  };
  for (const Case& c : cases) {
    const std::string expected = TestDataFile(c.golden);
    ASSERT_FALSE(expected.empty()) << c.golden;
    const testing::BatchOutcome outcome = RunBatchProgram(c.arguments);
    EXPECT_EQ(outcome.exit_status, 0) << c.arguments;
    EXPECT_EQ(outcome.err, "") << c.arguments;
    EXPECT_TRUE(outcome.out == expected) << c.golden;
  }
}

// A refused request writes its message as "TITLE: TEXT" on standard error,
// exits 1 and leaves on standard output what the log holds: the import report.
TEST(BatchProgram, RefusedRequestsReportTheirMessage) {
  struct Case {
    const char* arguments;
    const char* message;
  };
  const std::string run = "data/strata_faults.txt --analysis dif-dichotomous ";
  const std::vector<Case> cases = {
      {"--group 3 --reference x", "At least one item must be selected."},
      {"--items 1-2 --reference x", "A grouping variable must be selected."},
      {"--items 1-2 --group 3 --reference '1,5' --focal 2", "The reference group value provided is not valid."},
      {"--items 1-2 --group 3 --reference ' 1 ' --focal 2x", "The focal group value provided is not valid."},
      {"--items 1-2 --group 3 --reference 1 --focal 2 --external-unset --stratum-size 0",
       "An external stratifying variable must be selected."},
      {"--items 1-2 --group 3 --reference 1 --focal 2 --stratum-size ''",
       "The stratum size value provided is not valid."},
      {"--items 1-2 --group 3 --reference 1 --focal 2 --external 5", "The stratifying variable has no valid values."},
      {"--items 1-2 --group 3 --reference 1 --focal 2 --external 4",
       "The strata run from -2 to 5; only strata 0 to 1000 can be analysed."},
  };
  for (const Case& c : cases) {
    const testing::BatchOutcome outcome = RunBatchProgram(run + c.arguments);
    EXPECT_EQ(outcome.exit_status, 1) << c.arguments;
    EXPECT_EQ(outcome.err, std::string("Analysis Error: ") + c.message + "\n") << c.arguments;
    EXPECT_EQ(outcome.out, kFaultsImport) << c.arguments;
  }
  const testing::BatchOutcome descriptives = RunBatchProgram("data/strata_faults.txt --analysis descriptives");
  EXPECT_EQ(descriptives.exit_status, 1);
  EXPECT_EQ(descriptives.err, "Analysis Error: At least one item must be selected.\n");
  EXPECT_EQ(descriptives.out, kFaultsImport);
}

TEST(BatchProgram, ImportFailureEndsTheRunWithItsMessage) {
  const testing::BatchOutcome outcome = RunBatchProgram("data/no_such_file.txt --analysis descriptives --items 1");
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_EQ(outcome.err.rfind("Data Editor: ", 0), 0u) << outcome.err;
  EXPECT_EQ(outcome.out, "");
}

// A command line that cannot be understood, or a variable number outside the
// data set, exits 2 with a usage message and nothing on standard output.
TEST(BatchProgram, CommandLinesItCannotUnderstandExitTwo) {
  const std::vector<std::string> cases = {
      "--analysis descriptives --items 1",
      "data/strata_faults.txt --analysis descriptives --items 1 --bogus",
      "data/strata_faults.txt --analysis nothing --items 1",
      "data/strata_faults.txt --analysis descriptives --items 0",
      "data/strata_faults.txt --analysis frequencies --items 4-6",
      "data/strata_faults.txt --analysis dif-dichotomous --items 1-2 --group 6 --reference 1 --focal 2",
      "data/strata_faults.txt --analysis dif-dichotomous --items 1-2 --group 3 --external 9",
  };
  for (const std::string& arguments : cases) {
    const testing::BatchOutcome outcome = RunBatchProgram(arguments);
    EXPECT_EQ(outcome.exit_status, 2) << arguments;
    EXPECT_EQ(outcome.out, "") << arguments;
    EXPECT_NE(outcome.err.find("Usage: quarn-batch DATAFILE --analysis NAME"), std::string::npos) << arguments;
  }
}

TEST(BatchProgram, HelpPrintsUsage) {
  const testing::BatchOutcome outcome = RunBatchProgram("--help");
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.out.rfind("Usage: quarn-batch DATAFILE --analysis NAME", 0), 0u);
  EXPECT_EQ(outcome.err, "");
}

// The grouping options are ignored by the descriptive analyses, as their
// dialogs have none: an out-of-range --group does not stop them.
TEST(BatchProgram, DescriptivesIgnoreGroupOptions) {
  const testing::BatchOutcome outcome =
      RunBatchProgram("data/strata_faults.txt --analysis descriptives --items 4 --group 99 --stratum-size x");
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.err, "");
  // Var 4 holds -3, 2 and 5: mean 1.3333, variance (38 - 16/3) / 2 = 16.3333, SD 4.0415.
  EXPECT_NE(outcome.out.find("Var 4         1.3333    4.0415        -3         5         3\r\n"), std::string::npos)
      << outcome.out;
}

}  // namespace
}  // namespace quarn
