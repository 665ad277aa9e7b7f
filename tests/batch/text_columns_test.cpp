// Texts in a data file that cannot change a number: typos, dates, times and
// identifiers, run through quarn-batch as a script would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch_process.h"

namespace quarn {
namespace {

using testing::BatchOutcome;
using testing::RunBatchProgram;

std::vector<std::string> Join(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The report after the line that names the file, its line of the group
// values put as typed in `values`.
std::string ReportWithValues(const std::string& out, const std::string& typed, const std::string& values) {
  std::string report = out.substr(out.find('\n') + 1);
  const std::size_t at = report.find(typed);
  EXPECT_NE(at, std::string::npos) << typed;
  if (at != std::string::npos) report.replace(at, typed.size(), values);
  return report;
}

// data/text_columns/typos.txt: items 1-4 and 9 (0/1), the group in Var 5 (0,
// 1), a score in Var 6, dates in Var 7 and identifiers in Var 8. Var 4 holds
// a letter l at row 5, Var 6 "12a" at row 3, Var 9 "x" at row 3: mixed
// columns. typos_corrected.txt holds the same numbers with the typos
// corrected and the dates as their codes (2024-03-30 = 1, 2024-04-02 = 2).
const std::vector<std::string> kTypos = {"data/text_columns/typos.txt"};
const std::vector<std::string> kCorrected = {"data/text_columns/typos_corrected.txt"};

TEST(TextColumns, AColumnTheRunDoesNotReadChangesNothing) {
  const std::vector<std::string> run = {"--analysis", "dif-dichotomous", "--items", "1-3", "--group", "5",
                                        "--reference", "0", "--focal", "1"};
  const BatchOutcome typos = RunBatchProgram(Join(kTypos, run));
  const BatchOutcome corrected = RunBatchProgram(Join(kCorrected, run));
  ASSERT_EQ(typos.exit_status, 0) << typos.err;
  EXPECT_EQ(typos.out.substr(typos.out.find('\n')), corrected.out.substr(corrected.out.find('\n')));
  EXPECT_EQ(typos.err,
            "quarn-batch: note: Column 4 holds numbers and texts, the first text \"l\" at row 5: its texts are invalid "
            "entries, and an analysis that reads the column stops there.\n"
            "quarn-batch: note: Column 6 holds numbers and texts, the first text \"12a\" at row 3: its texts are "
            "invalid entries, and an analysis that reads the column stops there.\n"
            "quarn-batch: note: Column 7 holds words, read as the codes 2024-03-30 = 1, 2024-04-02 = 2.\n"
            "quarn-batch: note: Column 8 holds words, read as the codes 12345-6789 = 1, 12345-6790 = 2, 23456-0001 = "
            "3, 23456-0002 = 4, 34567-1111 = 5, 34567-2222 = 6, 45678-0000 = 7, 45678-0001 = 8.\n"
            "quarn-batch: note: Column 9 holds numbers and texts, the first text \"x\" at row 3: its texts are invalid "
            "entries, and an analysis that reads the column stops there.\n");

  // A text column groups by its texts, typed as they stand and printed so.
  const std::vector<std::string> by_date = {"--analysis", "dif-dichotomous", "--items", "1-3", "--group", "7"};
  const BatchOutcome dates =
      RunBatchProgram(Join(Join(kTypos, by_date), {"--reference", "2024-03-30", "--focal", "2024-04-02"}));
  const BatchOutcome codes = RunBatchProgram(Join(Join(kCorrected, by_date), {"--reference", "1", "--focal", "2"}));
  ASSERT_EQ(dates.exit_status, 0) << dates.err;
  EXPECT_EQ(ReportWithValues(dates.out, "Reference Value = 2024-03-30, Focal Value = 2024-04-02", "VALUES"),
            ReportWithValues(codes.out, "Reference Value = 1, Focal Value = 2", "VALUES"));
}

// An analysis that reads a text of a mixed column, or a text column as
// numbers, is refused as the import refuses an invalid entry: the first such
// cell in file order among the columns it reads, nothing on standard output.
TEST(TextColumns, ARunThatReadsAnInvalidEntryIsRefusedAtTheFirstInFileOrder) {
  struct Case {
    std::vector<std::string> options;
    std::string refusal;  // empty: the run goes to its end
  };
  const std::vector<std::string> dif = {"--analysis", "dif-dichotomous", "--reference", "0", "--focal", "1"};
  const std::vector<Case> cases = {
      {Join(dif, {"--items", "1-4", "--group", "5"}), "Row 5 of Column 4"},
      {Join(dif, {"--items", "1-3", "--group", "5", "--external", "6"}), "Row 3 of Column 6"},
      // The lower row wins, then the lower column, whichever role reads it.
      {Join(dif, {"--items", "1-4", "--group", "5", "--external", "6"}), "Row 3 of Column 6"},
      {Join(dif, {"--items", "9", "--group", "5", "--external", "6"}), "Row 3 of Column 6"},
      {Join(dif, {"--items", "1-4", "--group", "5", "--external", "7"}), "Row 1 of Column 7"},
      {Join(dif, {"--items", "1-3", "--group", "6"}), "Row 3 of Column 6"},
      {{"--analysis", "dif-polytomous", "--items", "2,8", "--group", "5", "--reference", "0", "--focal", "1"},
       "Row 1 of Column 8"},
      {{"--analysis", "descriptives", "--items", "6"}, "Row 3 of Column 6"},
      {{"--analysis", "descriptives", "--items", "1-3,8"}, "Row 1 of Column 8"},
      // Descriptives take --group and --external and read neither.
      {{"--analysis", "descriptives", "--items", "1-3", "--group", "6", "--external", "7"}, ""},
      {{"--analysis", "frequencies", "--items", "7-8"}, ""},
      {{"--analysis", "frequencies", "--items", "4,7"}, "Row 5 of Column 4"},
  };
  for (const Case& c : cases) {
    const BatchOutcome outcome = RunBatchProgram(Join(kTypos, c.options));
    std::string options;
    for (const std::string& option : c.options) options += option + " ";
    if (c.refusal.empty()) {
      EXPECT_EQ(outcome.exit_status, 0) << options << outcome.err;
      EXPECT_NE(outcome.out, "") << options;
      continue;
    }
    EXPECT_EQ(outcome.exit_status, 1) << options;
    EXPECT_EQ(outcome.out, "") << options;
    EXPECT_TRUE(outcome.err.ends_with("\nData Editor: " + c.refusal + " has an invalid entry for analysis.\n"))
        << options << outcome.err;
  }
}

// One data frame with a date, an identifier and a time beside two items, a
// grouping variable of texts and a score, as R's write.csv, write.csv2 and
// write.table (with blanks, and with tabs and no row names), readr's
// write_csv and write_csv2 and data.table's fwrite write it (written by
// hand in their formats: dates unquoted, NA as NA or an empty field, a
// decimal comma with the semicolons, row names from base R). Each runs
// as the same numbers without those columns (frame_codes*.txt, F = 1, M = 2)
// do, and is refused where a run reads the date.
TEST(TextColumns, DataFramesWithDatesFromRReadAsTheirNumbers) {
  struct Case {
    std::string file, delimiter, codes;
    // Variable numbers of q1-q2, sex, born, time and score.
    std::string items, sex, born, time, score;
  };
  const std::vector<Case> cases = {
      {"write_csv.csv", "comma", "frame_codes_row_names.txt", "2-3", "4", "5", "7", "8"},
      {"write_csv2.csv", "semicolon", "frame_codes_row_names.txt", "2-3", "4", "5", "7", "8"},
      {"write_table.txt", "space", "frame_codes_row_names.txt", "2-3", "4", "5", "7", "8"},
      {"write_table_tab.txt", "tab", "frame_codes.txt", "1-2", "3", "4", "6", "7"},
      {"readr_write_csv.csv", "comma", "frame_codes.txt", "1-2", "3", "4", "6", "7"},
      {"readr_write_csv2.csv", "semicolon", "frame_codes.txt", "1-2", "3", "4", "6", "7"},
      {"data_table_fwrite.csv", "comma", "frame_codes.txt", "1-2", "3", "4", "6", "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<std::string> frame = {"data/text_columns/" + c.file, "--delimiter", c.delimiter, "--header"};
    const std::vector<std::string> dif = {"--analysis", "dif-dichotomous", "--items", c.items, "--group", c.sex,
                                          "--external", c.score, "--stratum-size", "5"};
    const BatchOutcome texts = RunBatchProgram(Join(Join(frame, dif), {"--reference", "M", "--focal", "F"}));
    const BatchOutcome codes = RunBatchProgram(
        Join(Join({"data/text_columns/" + c.codes}, dif), {"--reference", "2", "--focal", "1"}));
    ASSERT_EQ(texts.exit_status, 0) << texts.err;
    EXPECT_EQ(ReportWithValues(texts.out, "Reference Value = M, Focal Value = F", "VALUES"),
              ReportWithValues(codes.out, "Reference Value = 2, Focal Value = 1", "VALUES"));

    std::vector<std::string> by_date = Join(frame, dif);
    by_date[by_date.size() - 3] = c.born;
    const BatchOutcome refused = RunBatchProgram(Join(by_date, {"--reference", "M", "--focal", "F"}));
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_TRUE(refused.err.ends_with("\nData Editor: Row 1 of Column " + c.born + " has an invalid entry for analysis.\n"))
        << refused.err;
    const BatchOutcome time = RunBatchProgram(Join(frame, {"--analysis", "descriptives", "--items", c.time}));
    EXPECT_TRUE(time.err.ends_with("\nData Editor: Row 1 of Column " + c.time + " has an invalid entry for analysis.\n"))
        << time.err;
  }
}

}  // namespace
}  // namespace quarn
