#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch_golden.h"

namespace quarn {
namespace {

// Whole dichotomous DIF reports of real data through quarn-batch, byte for
// byte. The reference files agree with published Mantel-Haenszel tools; in
// addition their MH CHI, MH LOR, LOR SE and BD columns for verbal.txt (sum and
// Anger strata) were recomputed from the raw file with a separate
// Python script written from the formulas alone (for example Var 6: 9.6032,
// 1.0579, 0.3372, BD 2.18; Var 8 with Anger strata: BD 3.683), and matched.
TEST(DichotomousDifGolden, ReportsMatchReferenceFiles) {
  struct Case {
    const char* golden;
    const char* arguments;
  };
  const std::vector<Case> cases = {
      {"golden/verbal-dif-dichotomous.txt",
       "data/verbal.txt --analysis dif-dichotomous --items 1-24 --group 26 --reference 0 --focal 1 "
       "--print-strata"},
      {"golden/verbal-dif-dichotomous-anger.txt",
       "data/verbal.txt --analysis dif-dichotomous --items 1-24 --group 26 --reference 0 --focal 1 "
       "--external 25 --stratum-size 3"},
      {"golden/msatb-dif-dichotomous-size2.txt",
       "data/msatb.txt --analysis dif-dichotomous --items 1-20 --group 21 --reference 0 --focal 1 "
       "--stratum-size 2"},
  };
  for (const Case& c : cases) {
    const std::string expected = testing::ReadTestDataFile(c.golden);
    ASSERT_FALSE(expected.empty()) << c.golden;
    EXPECT_EQ(testing::FirstDifference(expected, testing::RunBatchInTestData(c.arguments)), "") << c.golden;
  }
}

}  // namespace
}  // namespace quarn
