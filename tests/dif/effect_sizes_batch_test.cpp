#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "../batch/batch_process.h"

namespace quarn {
namespace {

using testing::BatchOutcome;
using testing::ReadTestDataFile;
using testing::RunBatchProgram;
using testing::SplitAtBlanks;

// --effect-sizes adds one block after the report of today, which stays byte
// for byte the golden file of the same run without the option.
TEST(EffectSizesBatch, BlockFollowsTheUnchangedGoldenReport) {
  struct Case {
    std::string golden, arguments, block_title;
  };
  const Case cases[] = {
      {"verbal_poly-dif-polytomous.txt",
       "data/verbal_poly.txt --analysis dif-polytomous --items 1-24 --group 26 --reference 0 --focal 1 --print-strata",
       "EFFECT SIZES: POLYTOMOUS ITEMS\r\n"},
      {"verbal-dif-dichotomous.txt",
       "data/verbal.txt --analysis dif-dichotomous --items 1-24 --group 26 --reference 0 --focal 1 --print-strata",
       "EFFECT SIZES: DICHOTOMOUS ITEMS\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    const std::string golden = ReadTestDataFile("golden/" + c.golden);
    ASSERT_FALSE(golden.empty());
    const BatchOutcome outcome = RunBatchProgram(SplitAtBlanks(c.arguments + " --effect-sizes"));
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.err, "");
    ASSERT_GT(outcome.out.size(), golden.size());
    EXPECT_EQ(outcome.out.substr(0, golden.size()), golden);
    EXPECT_EQ(outcome.out.substr(golden.size(), c.block_title.size()), c.block_title);
  }
}

// Asked of an analysis without effect sizes, the option is a command line
// that cannot be understood, not an option silently ignored.
TEST(EffectSizesBatch, OtherAnalysesRefuseTheOption) {
  for (const char* analysis : {"dif-gmh", "dsf-cumulative", "descriptives"}) {
    const BatchOutcome outcome = RunBatchProgram(SplitAtBlanks(
        std::string("data/bfi.txt --analysis ") + analysis + " --items 1-3 --group 27 --reference 3 --focal 1,2 --effect-sizes"));
    EXPECT_EQ(outcome.exit_status, 2) << analysis;
    EXPECT_EQ(outcome.out, "") << analysis;
    EXPECT_NE(outcome.err.find("--effect-sizes applies to dif-dichotomous and dif-polytomous only"), std::string::npos)
        << analysis;
  }
}

// dif-gmh reads --focal as a list; one value runs with (C - 1) x 1 df, one
// given twice is refused with its message.
TEST(GmhBatch, FocalListAndItsRefusal) {
  const BatchOutcome ran = RunBatchProgram(SplitAtBlanks(
      "data/bfi.txt --analysis dif-gmh --items 1-5 --group 27 --reference 3 --focal 1,2,4,5 --threads 3"));
  EXPECT_EQ(ran.exit_status, 0);
  EXPECT_EQ(ran.err, "");
  EXPECT_NE(ran.out.find("Reference Value = 3, Focal Value = 1,2,4,5\r\n"), std::string::npos);
  // The members of education 1, 2, 4 and 5 with all five items answered.
  EXPECT_NE(ran.out.find("Focal 4            5       407\r\n"), std::string::npos);

  const BatchOutcome one = RunBatchProgram(
      SplitAtBlanks("data/bfi.txt --analysis dif-gmh --items 1-5 --group 27 --reference 3 --focal 1"));
  EXPECT_EQ(one.exit_status, 0);
  EXPECT_NE(one.out.find("Reference Value = 3, Focal Value = 1\r\n"), std::string::npos);
  // The items' categories 1 to 6: 5 df.
  EXPECT_NE(one.out.find("Name             GMH        DF         P     LOR 1\r\n"), std::string::npos) << one.out;
  for (const char* item : {"Var 1 ", "Var 5 "}) {
    const std::size_t row = one.out.find(std::string("\n") + item);
    ASSERT_NE(row, std::string::npos) << item;
    std::stringstream fields(one.out.substr(row + 7, one.out.find('\r', row) - row - 7));
    std::string gmh, df;
    fields >> gmh >> df;
    EXPECT_EQ(df, "5") << item;
  }

  const BatchOutcome refused = RunBatchProgram(
      SplitAtBlanks("data/bfi.txt --analysis dif-gmh --items 1-5 --group 27 --reference 3 --focal 1,2,1"));
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_EQ(refused.err, "Analysis Error: The focal group value 1 is given twice.\n");
  EXPECT_EQ(refused.out.find("DIF analysis"), std::string::npos);
}

}  // namespace
}  // namespace quarn
