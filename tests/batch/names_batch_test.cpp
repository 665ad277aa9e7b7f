#include <gtest/gtest.h>

#include <fstream>

#include <string>
#include <vector>

#include "../data/labelled_stat_file.h"
#include "../export/results_folder.h"
#include "batch_process.h"

namespace quarn {
namespace {

using testing::RunBatchProgram;

// The labelled SPSS file of tests/data/labelled_stat_file.h: i1-i3, sex
// (1 "Male", 2 "Female", 9 "No answer"), region (N "North"), note.
class NamesBatch : public ::testing::Test {
protected:
  void SetUp() override { sav_ = testing::WriteLabelledStatFile(folder_.path() + "/labelled.sav", false); }
  testing::ResultsFolder folder_;
  std::string sav_;
};

// The paper's request by names and labels is the request by numbers and
// codes: the same report byte for byte, and the same exported items.
TEST_F(NamesBatch, NamesAndLabelsRunTheRequestOfNumbersAndCodes) {
  ASSERT_FALSE(sav_.empty());
  const std::string by_number = folder_.path() + "/by_number";
  const std::string by_name = folder_.path() + "/by_name";
  const testing::BatchOutcome numbers =
      RunBatchProgram({sav_, "--analysis", "dif-dichotomous", "--items", "1-3", "--group", "4", "--reference", "1",
                       "--focal", "2", "--purify", "--p-adjust", "holm", "--results", by_number});
  const testing::BatchOutcome names =
      RunBatchProgram({sav_, "--analysis", "dif-dichotomous", "--items", "i1-i3", "--group", "sex", "--reference",
                       "Male", "--focal", "Female", "--purify", "--p-adjust", "holm", "--results", by_name});
  ASSERT_EQ(numbers.exit_status, 0) << numbers.err;
  EXPECT_EQ(names.exit_status, 0) << names.err;
  EXPECT_EQ(names.out, numbers.out);
  EXPECT_EQ(names.err, numbers.err);
  EXPECT_EQ(testing::ReadWholeFile(by_name + "_items.csv"), testing::ReadWholeFile(by_number + "_items.csv"));
}

TEST_F(NamesBatch, ANameOrLabelNotFoundIsAUsageErrorWithNothingOnStandardOutput) {
  ASSERT_FALSE(sav_.empty());
  const testing::BatchOutcome outcome = RunBatchProgram(
      {sav_, "--analysis", "dif-dichotomous", "--items", "i1-i3", "--group", "sex", "--reference", "male"});
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err,
            "quarn-batch: note: Column 5 (region) holds words, read as the codes N = 1, S = 2.\n"
            "quarn-batch: --reference: \"male\" is no value label of variable 4 (sex). Its value labels are 1 "
            "\"Male\", 2 \"Female\", 9 \"No answer\".\nTry 'quarn-batch --help'.\n");
}

// The listing follows the fixture's writer (tests/data/labelled_stat_file.h):
// its names, labels and value labels; region is a string variable, so text
// codes of its texts N and S, of which N has the label North.
TEST_F(NamesBatch, VariablesListsEachVariableAndRunsNoAnalysis) {
  ASSERT_FALSE(sav_.empty());
  const std::string expected =
      "Variable  Name    Label             Kind        Value labels\n"
      "1         i1      Item 1 text       numbers\n"
      "2         i2      Item 2 text       numbers\n"
      "3         i3      Item 3 text       numbers\n"
      "4         sex     Sex of the pupil  numbers     1 \"Male\", 2 \"Female\", 9 \"No answer\"\n"
      "5         region  Home region       text codes  1 \"North\", 2 \"S\"\n"
      "6         note                      numbers\n";
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{sav_, "--variables"},
        std::vector<std::string>{sav_, "--analysis", "dif-dichotomous", "--items", "1-3", "--variables"}}) {
    const testing::BatchOutcome outcome = RunBatchProgram(arguments);
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.out, expected);
    EXPECT_EQ(outcome.err, "quarn-batch: note: Column 5 (region) holds words, read as the codes N = 1, S = 2.\n");
  }
}

// A text file's line of names, as R's write.csv writes it (quoted names, a
// row-number column named ""), with a name that holds a control character,
// which the listing writes escaped so that it fills one line.
TEST_F(NamesBatch, VariablesOfATextFileWithALineOfNames) {
  const std::string csv = folder_.path() + "/words.csv";
  {
    std::ofstream file(csv, std::ios::binary);
    file << "\"\",\"score\",\"group\",\"a\tb\"\r\n\"1\",3,\"M\",1\r\n\"2\",4,\"F\",\r\n";
  }
  const testing::BatchOutcome outcome = RunBatchProgram({csv, "--delimiter", "comma", "--header", "--variables"});
  EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
  EXPECT_EQ(outcome.out,
            "Variable  Name   Label  Kind        Value labels\n"
            "1                       numbers\n"
            "2         score         numbers\n"
            "3         group         text codes  1 \"F\", 2 \"M\"\n"
            "4         a\\tb          numbers\n");
}

}  // namespace
}  // namespace quarn
