#include <gtest/gtest.h>

#include <string>

#include "../batch/batch_process.h"

namespace quarn {
namespace {

// Whole dichotomous DIF reports of real data through quarn-batch, byte for
// byte. Besides the two reference implementations, the Mantel-Haenszel
// columns of these files agree with published peer tools; their MH CHI, MH
// LOR, LOR SE and BD columns for verbal.txt (sum and Anger strata) were
// recomputed from the raw file with a separate Python script written from the
// formulas alone (for example Var 6: 9.6032, 1.0579, 0.3372, BD 2.18; Var 8
// with Anger strata: BD 3.683) and matched; and the project's own model,
// tools/reference/reference.py, writes each of the three files byte for byte.
const std::string kChecked = std::string(testing::kSharedReferenceReport) +
                             "; MH columns agree with published peer tools; tools/reference/reference.py "
                             "writes the same bytes";

TEST(DichotomousDifGolden, ReportsMatchReferenceFiles) {
  EXPECT_TRUE(testing::MatchesGoldenReport("verbal-dif-dichotomous.txt", kChecked,
                                           "data/verbal.txt --analysis dif-dichotomous --items 1-24 --group 26 "
                                           "--reference 0 --focal 1 --print-strata"));
  EXPECT_TRUE(testing::MatchesGoldenReport("verbal-dif-dichotomous-anger.txt", kChecked,
                                           "data/verbal.txt --analysis dif-dichotomous --items 1-24 --group 26 "
                                           "--reference 0 --focal 1 --external 25 --stratum-size 3"));
  EXPECT_TRUE(testing::MatchesGoldenReport("msatb-dif-dichotomous-size2.txt", kChecked,
                                           "data/msatb.txt --analysis dif-dichotomous --items 1-20 --group 21 "
                                           "--reference 0 --focal 1 --stratum-size 2"));
}

}  // namespace
}  // namespace quarn
