#include "data/token_fill.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quarn {
namespace {

namespace fs = std::filesystem;

// One stretch of "1\r\n2 3\r\n4" read as the last of several: the lines
// "2 3" and "4", cases 2 and 3 of the data set. It may start at the LF of
// the CR LF before it (where the first reading puts it: just after the CR)
// or after that LF; anywhere else it does not start a line.
TEST(FillLines, AStretchStartsAtALineEndAndReadsTheLinesItWasPlannedFor) {
  const fs::path path = fs::temp_directory_path() / ("quarn_fill_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(path, std::ios::binary) << "1\r\n2 3\r\n4";
  const RegularFile file(path.string());
  ASSERT_TRUE(file.IsOpen());
  LineWidthCounts whole_file{};
  whole_file[1] = 2;
  whole_file[2] = 1;
  const struct {
    std::int64_t begin;
    std::size_t planned_width;  // the width the plan expects besides one line of 1
    bool strict;
    FillOutcome::Kind kind;
  } cases[] = {
      {2, 2, true, FillOutcome::Kind::Filled},        // at the LF after the CR
      {3, 2, true, FillOutcome::Kind::Filled},        // after the LF
      {4, 2, true, FillOutcome::Kind::Inconsistent},  // inside "2 3"
      {3, 3, true, FillOutcome::Kind::Inconsistent},  // a width the plan does not expect
      {3, 3, false, FillOutcome::Kind::ReadFailure},  // the same in one pass: refused at the end
  };
  for (const auto& c : cases) {
    DataSet data(whole_file);
    LineWidthCounts planned{};
    planned[1] = 1;
    planned[c.planned_width] = 1;
    const FillPlan plan{false, c.begin, -1, 1, 0, &planned, c.strict};
    const FillOutcome outcome = FillLines(file, plan, ' ', 2, data);
    EXPECT_EQ(outcome.kind, c.kind) << c.begin;
    if (outcome.kind != FillOutcome::Kind::Filled) continue;
    EXPECT_EQ(data.Cell(2, 1), 2.0f);
    EXPECT_EQ(data.Cell(2, 2), 3.0f);
    EXPECT_EQ(data.Cell(3, 1), 4.0f);
    EXPECT_EQ(data.Cell(3, 2), 0.0f);
  }
  fs::remove(path);
}

}  // namespace
}  // namespace quarn
