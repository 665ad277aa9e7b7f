#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch_process.h"

namespace quarn {
namespace {

using testing::BatchOutcome;
using testing::RunBatchProgram;
using testing::Stream;

// The import report of the four-case fixture data/strata_faults.txt (five
// variables: items 1-2, group 3, an external score 4 holding -3, 2, . and 5,
// and variable 5 missing in every case).
const std::string kFaultsImport =
    "Opened the text file: data/strata_faults.txt\r\nNumber of Cases: 4\r\nNumber of Variables: 5\r\n"
    "\r\n\r\n\r\n\r\n";

std::vector<std::string> Join(std::vector<std::string> first, const std::vector<std::string>& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

// Whole reports of the real bfi data, byte for byte. Besides the two reference
// implementations, the project's own model, tools/reference/reference.py,
// writes both files byte for byte. --threads never changes a byte.
TEST(BatchProgram, DescriptiveReportsMatchReferenceFiles) {
  const std::string checked =
      std::string(testing::kSharedReferenceReport) + "; tools/reference/reference.py writes the same bytes";
  EXPECT_TRUE(testing::MatchesGoldenReport("bfi-descriptives.txt", checked,
                                           "data/bfi.txt --analysis descriptives --items 1-28"));
  EXPECT_TRUE(testing::MatchesGoldenReport("bfi-frequencies.txt", checked,
                                           "data/bfi.txt --analysis frequencies --items 26-28"));
  EXPECT_TRUE(testing::MatchesGoldenReport("bfi-descriptives.txt", checked,
                                           "data/bfi.txt --analysis descriptives --items 1-28 --threads 1"));
  EXPECT_TRUE(testing::MatchesGoldenReport("bfi-frequencies.txt", checked,
                                           "data/bfi.txt --analysis frequencies --threads=3 --items=26-28"));
}

// A refused request writes its message as "TITLE: TEXT" on standard error,
// exits 1 and leaves on standard output what the log holds: the import report.
TEST(BatchProgram, RefusedRequestsReportTheirMessage) {
  struct Case {
    std::vector<std::string> options;
    const char* message;
  };
  const std::vector<std::string> run = {"data/strata_faults.txt", "--analysis", "dif-dichotomous"};
  const std::vector<Case> cases = {
      {{"--group", "3", "--reference", "x"}, "At least one item must be selected."},
      {{"--items", "1-2", "--reference", "x"}, "A grouping variable must be selected."},
      {{"--items", "1-2", "--group", "3", "--reference", "1,5", "--focal", "2"},
       "The reference group value provided is not valid."},
      {{"--items", "1-2", "--group", "3", "--reference", " 1 ", "--focal", "2x"},
       "The focal group value provided is not valid."},
      {{"--items", "1-2", "--group", "3", "--reference", "1", "--focal", "2", "--external-unset", "--stratum-size",
        "0"},
       "An external stratifying variable must be selected."},
      {{"--items", "1-2", "--group", "3", "--reference", "1", "--focal", "2", "--stratum-size", ""},
       "The stratum size value provided is not valid."},
      {{"--items", "1-2", "--group", "3", "--reference", "1", "--focal", "2", "--stratum-size="},
       "The stratum size value provided is not valid."},
      {{"--items", "1-2", "--group", "3", "--reference", "1", "--focal", "2", "--external", "5"},
       "The stratifying variable has no valid values."},
      {{"--items", "1-2", "--group", "3", "--reference", "1", "--focal", "2", "--external", "4"},
       "The strata run from -2 to 5; only strata 0 to 1000 can be analysed."},
  };
  for (const Case& c : cases) {
    const BatchOutcome outcome = RunBatchProgram(Join(run, c.options));
    EXPECT_EQ(outcome.exit_status, 1) << c.message;
    EXPECT_EQ(outcome.err, std::string("Analysis Error: ") + c.message + "\n");
    EXPECT_EQ(outcome.out, kFaultsImport) << c.message;
  }
  const BatchOutcome descriptives = RunBatchProgram({"data/strata_faults.txt", "--analysis", "descriptives"});
  EXPECT_EQ(descriptives.exit_status, 1);
  EXPECT_EQ(descriptives.err, "Analysis Error: At least one item must be selected.\n");
  EXPECT_EQ(descriptives.out, kFaultsImport);
}

// names_and_words_as_codes.txt is names_and_words.csv without its line of
// names and with F and M written as their codes 1 and 2: the same report,
// but for the values, which it prints as typed.
TEST(BatchProgram, NamesAndWordsReadAsTheirCodesGiveTheSameReport) {
  std::vector<std::string> analysis = {"--delimiter", "comma", "--analysis", "dif-dichotomous", "--items",
                                             "1-3", "--group", "4"};
  const BatchOutcome words = RunBatchProgram(
      Join({"data/names_and_words.csv", "--header", "--reference", "M", "--focal", "F"}, analysis));
  const BatchOutcome codes =
      RunBatchProgram(Join({"data/names_and_words_as_codes.txt", "--reference", "2", "--focal", "1"}, analysis));
  EXPECT_EQ(words.exit_status, 0);
  EXPECT_EQ(codes.exit_status, 0);
  EXPECT_EQ(words.err, "quarn-batch: note: Column 4 (sex) holds words, read as the codes F = 1, M = 2.\n");
  EXPECT_EQ(codes.err, "");
  const auto after_first_line = [](std::string text, const std::string& values) {
    const std::string typed = "Reference Value = " + values + "\r\n";
    const std::size_t at = text.find(typed);
    EXPECT_NE(at, std::string::npos) << values;
    if (at != std::string::npos) text.replace(at, typed.size(), "VALUES\r\n");
    return text.substr(text.find('\n'));
  };
  EXPECT_EQ(after_first_line(words.out, "M, Focal Value = F"), after_first_line(codes.out, "2, Focal Value = 1"));

  // A value that is none of the texts is refused with the texts; equal ones run.
  const BatchOutcome number = RunBatchProgram(
      Join({"data/names_and_words.csv", "--header", "--reference", "F", "--focal", "1"}, analysis));
  EXPECT_EQ(number.exit_status, 1);
  EXPECT_TRUE(number.err.ends_with("Analysis Error: The focal group value provided is not valid. The grouping "
                                   "variable holds the texts F, M.\n"))
      << number.err;
  const BatchOutcome same = RunBatchProgram(
      Join({"data/names_and_words.csv", "--header", "--reference", "F", "--focal", "F"}, analysis));
  EXPECT_EQ(same.exit_status, 0);
  EXPECT_TRUE(same.err.ends_with("quarn-batch: note: No case is in the focal group, because the reference value F "
                                 "and the focal value F are equal.\n"))
      << same.err;
  EXPECT_NE(same.out.find("Number of focal group members: 0\r\n"), std::string::npos);

  // A text column as an item is refused as the import refuses an invalid
  // entry: standard output empty.
  analysis[5] = "1-4";
  const BatchOutcome word_item = RunBatchProgram(
      Join({"data/names_and_words.csv", "--header", "--reference", "M", "--focal", "F"}, analysis));
  EXPECT_EQ(word_item.exit_status, 1);
  EXPECT_TRUE(word_item.err.ends_with("Data Editor: Row 1 of Column 4 has an invalid entry for analysis.\n"))
      << word_item.err;
  EXPECT_EQ(word_item.out, "");
  // Without --header the line of names is refused with the fix.
  const BatchOutcome no_header = RunBatchProgram(
      Join({"data/names_and_words.csv", "--reference", "M", "--focal", "F"}, analysis));
  EXPECT_EQ(no_header.exit_status, 1);
  EXPECT_EQ(no_header.err,
            "Data Editor: Row 1 of Column 1 has an invalid entry for analysis. The entry \"q1\" looks like a "
            "variable name: if the first line holds the variable names, check \"First line holds variable names\", "
            "or --header.\n");
}

TEST(BatchProgram, ImportFailureEndsTheRunWithItsMessage) {
  const BatchOutcome outcome =
      RunBatchProgram({"data/no_such_file.txt", "--analysis", "descriptives", "--items", "1"});
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_EQ(outcome.err, "Data Editor: The file could not be read: data/no_such_file.txt\n");
  EXPECT_EQ(outcome.out, "");
}

// A message keeps to its one line whatever its text holds: control characters
// are written as C escapes and the backslash is doubled.
TEST(BatchProgram, MessagesWithControlCharactersStayOnOneLine) {
  const BatchOutcome missing =
      RunBatchProgram({"data/no\nsuch\\file\r.txt", "--analysis", "descriptives", "--items", "1"});
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_EQ(missing.err, "Data Editor: The file could not be read: data/no\\nsuch\\\\file\\r.txt\n");
  EXPECT_EQ(missing.out, "");

  const BatchOutcome unknown =
      RunBatchProgram({"data/strata_faults.txt", "--analysis", "descriptives", "--bo\ngus\t"});
  EXPECT_EQ(unknown.exit_status, 2);
  EXPECT_EQ(unknown.err, "quarn-batch: unknown option: --bo\\ngus\\t\nTry 'quarn-batch --help'.\n");
}

// A command line that cannot be understood, or a variable number outside the
// data set, exits 2 with its one-line refusal and a hint to --help, and
// nothing on standard output.
TEST(BatchProgram, CommandLinesItCannotUnderstandExitTwo) {
  struct Case {
    std::vector<std::string> arguments;
    const char* error;
  };
  const std::vector<Case> cases = {
      {{"--analysis", "descriptives", "--items", "1"}, "DATAFILE is required"},
      {{"data/strata_faults.txt", "--items", "1"}, "--analysis is required"},
      {{"data/strata_faults.txt", "--analysis", "descriptives", "--items", "1", "--bogus"}, "unknown option: --bogus"},
      {{"data/strata_faults.txt", "--analysis", "descriptives", "--items", ""},
       "--items: not a list of variable numbers and ranges: \"\""},
      {{"data/strata_faults.txt", "--analysis", "descriptives", "--items="},
       "--items: not a list of variable numbers and ranges: \"\""},
      {{"data/strata_faults.txt", "data/bfi.txt", "--analysis", "descriptives", "--items", "1"},
       "more than one data file: data/bfi.txt"},
      {{"data/strata_faults.txt", "--analysis", "nothing", "--items", "1"}, "unknown analysis: nothing"},
      {{"data/strata_faults.txt", "--analysis", "descriptives", "--items", "0"},
       "--items: variable 0 is not a variable of the data file (1 to 5)"},
      {{"data/strata_faults.txt", "--analysis", "frequencies", "--items", "4-6"},
       "--items: variable 6 is not a variable of the data file (1 to 5)"},
      {{"data/strata_faults.txt", "--analysis", "dif-dichotomous", "--items", "1-2", "--group", "6", "--reference",
        "1", "--focal", "2"},
       "--group: variable 6 is not a variable of the data file (1 to 5)"},
      {{"data/strata_faults.txt", "--analysis", "dif-dichotomous", "--items", "1-2", "--group", "3", "--external",
        "9"},
       "--external: variable 9 is not a variable of the data file (1 to 5)"},
  };
  for (const Case& c : cases) {
    const BatchOutcome outcome = RunBatchProgram(c.arguments);
    EXPECT_EQ(outcome.exit_status, 2) << c.error;
    EXPECT_EQ(outcome.out, "") << c.error;
    EXPECT_EQ(outcome.err, std::string("quarn-batch: ") + c.error + "\nTry 'quarn-batch --help'.\n");
  }
}

TEST(BatchProgram, HelpPrintsUsage) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"data/strata_faults.txt", "--bogus", "--help"}}) {
    const BatchOutcome outcome = RunBatchProgram(arguments);
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.out.rfind("Usage: quarn-batch DATAFILE --analysis NAME", 0), 0u);
    EXPECT_EQ(outcome.err, "");
  }
}

// --version prints the name and the project's version, and the desktop
// program answers --help and --version without a display, before any window.
TEST(BatchProgram, VersionAndHelpOfBothPrograms) {
  struct Case {
    const char* program;
    std::vector<std::string> arguments;
    std::string out;  // the whole output, or for the help its first line
  };
  const std::string batch_version = std::string("quarn-batch ") + QUARN_VERSION + "\n";
  const std::vector<Case> cases = {
      {QUARN_BATCH_PROGRAM, {"--version"}, batch_version},
      {QUARN_BATCH_PROGRAM, {"data/strata_faults.txt", "--items", "1", "--version", "--bogus"}, batch_version},
      {QUARN_DESKTOP_PROGRAM, {"--version"}, std::string("quarn ") + QUARN_VERSION + "\n"},
      {QUARN_DESKTOP_PROGRAM, {"--help"}, "Usage: quarn [Qt options]\n"},
  };
  for (const Case& c : cases) {
    const BatchOutcome outcome = testing::RunProgram(c.program, c.arguments);
    EXPECT_EQ(outcome.exit_status, 0) << c.program << " " << c.arguments.back();
    EXPECT_EQ(outcome.out.substr(0, outcome.out.find('\n') + 1), c.out);
    EXPECT_EQ(outcome.err, "");
  }
  EXPECT_EQ(testing::RunBatchProgram({"--version"}).out, batch_version);
}

// Output that cannot be written is a failed run (exit 1, the reason on
// standard error), never a success, and a standard error that cannot be
// written leaves the exit status to tell what happened.
TEST(BatchProgram, WritesThatFailAreAFailedRun) {
  struct Case {
    Stream out;
    Stream err;
    std::vector<std::string> arguments;
    int exit_status;
    const char* error;
  };
  const std::vector<std::string> runs = {"data/strata_faults.txt", "--analysis", "descriptives", "--items", "1"};
  const std::vector<std::string> refused = {"data/strata_faults.txt", "--analysis", "descriptives"};
  const std::vector<std::string> unknown = {"data/strata_faults.txt", "--analysis", "descriptives", "--bogus"};
  const std::vector<std::string> missing = {"data/no_such_file.txt", "--analysis", "descriptives"};
  const std::string write_failure = "quarn-batch: cannot write to standard output: ";
  const std::vector<Case> cases = {
      {Stream::Full, Stream::Captured, runs, 1, "No space left on device\n"},
      {Stream::Closed, Stream::Captured, runs, 1, "Bad file descriptor\n"},
      {Stream::BrokenPipe, Stream::Captured, runs, 1, "Broken pipe\n"},
      {Stream::Full, Stream::Captured, {"--help"}, 1, "No space left on device\n"},
      {Stream::Full, Stream::Captured, refused, 1,
       "No space left on device\nAnalysis Error: At least one item must be selected.\n"},
      {Stream::Closed, Stream::Closed, runs, 1, nullptr},
      {Stream::Full, Stream::Full, runs, 1, nullptr},
      {Stream::Captured, Stream::Full, unknown, 2, nullptr},
      {Stream::Captured, Stream::Closed, missing, 1, nullptr},
      {Stream::Captured, Stream::BrokenPipe, unknown, 2, nullptr},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const BatchOutcome outcome = RunBatchProgram(c.arguments, c.out, c.err);
    EXPECT_EQ(outcome.exit_status, c.exit_status) << "case " << i;
    if (c.err == Stream::Captured) {
      EXPECT_EQ(outcome.err, write_failure + c.error) << "case " << i;
    }
    if (c.out == Stream::Captured) {
      EXPECT_EQ(outcome.out, "") << "case " << i;
    }
  }
}

// The grouping options are ignored by the descriptive analyses, as their
// dialogs have none: an out-of-range --group does not stop them.
TEST(BatchProgram, DescriptivesIgnoreGroupOptions) {
  const BatchOutcome outcome = RunBatchProgram(
      {"data/strata_faults.txt", "--analysis", "descriptives", "--items", "4", "--group", "99", "--stratum-size", "x"});
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.err, "");
  // Var 4 holds -3, 2 and 5: mean 1.3333, variance (38 - 16/3) / 2 = 16.3333, SD 4.0415.
  EXPECT_NE(outcome.out.find("Var 4         1.3333    4.0415        -3         5         3\r\n"), std::string::npos)
      << outcome.out;
}

}  // namespace
// delta_flat.txt: both items have the focal proportion 0.5 (cases 3 and 4),
// so the focal deltas are both 13 and their covariance with the reference
// deltas is 0. A run that asks for the delta plot is told so; the report
// and the exit status are those of any run.
TEST(BatchProgram, ADeltaPlotWithoutAnAxisIsANote) {
  const std::vector<std::string> run = {"data/delta_flat.txt", "--analysis", "dif-dichotomous", "--items", "1-2",
                                        "--group", "3", "--reference", "0", "--focal", "1"};
  const BatchOutcome plain = RunBatchProgram(run);
  const BatchOutcome asked = RunBatchProgram(Join(run, {"--delta-threshold", "1.5"}));
  EXPECT_EQ(plain.exit_status, 0);
  EXPECT_EQ(plain.err, "");
  EXPECT_EQ(asked.exit_status, 0);
  EXPECT_EQ(asked.err,
            "quarn-batch: note: The delta plot has no major axis: the deltas of the two groups have a covariance of 0.\n");
  EXPECT_EQ(asked.out, plain.out);
}

}  // namespace quarn
