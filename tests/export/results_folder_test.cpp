#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "results_folder.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> VerbalRun(const std::string& target) {
  return {"data/verbal.txt", "--analysis", "dif-dichotomous", "--items", "1-24", "--group", "26",
          "--reference",     "0",          "--focal",         "1",       "--results", target};
}

// The folders a results path names are made when they do not exist, and
// a note says which; the files are those of an existing folder.
TEST(ResultsFolder, MissingFoldersAreMadeAndNamedInANote) {
  const testing::ResultsFolder folder;
  const std::string out = folder.path() + "/out";
  const testing::BatchOutcome outcome = testing::RunBatchProgram(VerbalRun(out + "/2024/verbal"));
  EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "quarn-batch: note: The folders " + out + " and " + out +
                             "/2024 did not exist and were made for the results.\n");
  std::set<std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(out + "/2024")) files.insert(entry.path().filename());
  EXPECT_EQ(files, (std::set<std::string>{"verbal_conditional.csv", "verbal_items.csv", "verbal_p_values.csv",
                                          "verbal_run.csv", "verbal_strata.csv"}));

  const testing::BatchOutcome again = testing::RunBatchProgram(VerbalRun(out + "/2024/verbal.json"));
  EXPECT_EQ(again.exit_status, 0);
  EXPECT_EQ(again.err, "");
}

TEST(ResultsFolder, AFolderThatCannotBeMadeIsRefusedByName) {
  const testing::ResultsFolder folder;
  const std::string file = folder.path() + "/notes.txt";
  std::ofstream(file) << "a file, not a folder\n";
  const testing::BatchOutcome outcome = testing::RunBatchProgram(VerbalRun(file + "/sub/verbal"));
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_EQ(outcome.err, "Export Results: The folder for the results could not be made: " + file +
                             "/sub (Not a directory)\n");
  EXPECT_EQ(folder.Files(), (std::set<std::string>{"notes.txt"}));
}

// A name too long for the file system fails the export after its folder was
// made: the folder goes with it.
TEST(ResultsFolder, AFailedExportLeavesNoFolderItMade) {
  const testing::ResultsFolder folder;
  const testing::BatchOutcome outcome =
      testing::RunBatchProgram(VerbalRun(folder.path() + "/out/" + std::string(300, 'v')));
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_EQ(outcome.err.rfind("Export Results: ", 0), 0u) << outcome.err;
  EXPECT_TRUE(folder.Files().empty());
}

}  // namespace
}  // namespace quarn
