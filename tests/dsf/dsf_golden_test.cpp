#include <gtest/gtest.h>

#include <string>

#include "../batch/batch_process.h"

namespace quarn {
namespace {

// Whole DSF reports of real data through quarn-batch, byte for byte. In
// addition to the two implementations that made the reference files, their
// values were recomputed from the raw anxiety.txt by a separate Python
// script that builds each step's 2 x 2 tables from the formulas and hands
// them to statsmodels' StratifiedTable (Mantel-Haenszel log odds ratio and
// Robins-Breslow-Greenland standard error), and matched: cumulative Var 4
// steps 2-5: -0.099 0.24002, 0.188 0.33944, -1.577 0.86557, 0.241 1.33813;
// Var 9 step 2: 0.866 0.24515; adjacent (size 2) Var 4 step 4: -2.32
// 1.12108; Var 10 step 4: -1.638 0.4909. The item-level values pooled by the
// same script also matched: L-A LOR of Var 4 -0.094 and of Var 9 0.736;
// Item-Level LOR of Var 4 -0.074 and of Var 10 -0.336. The project's own
// model, tools/reference/reference.py, writes both files byte for byte.
const std::string kChecked = std::string(testing::kSharedReferenceReport) +
                             "; steps recomputed with statsmodels' StratifiedTable; "
                             "tools/reference/reference.py writes the same bytes";

TEST(DsfGolden, ReportsMatchReferenceFiles) {
  EXPECT_TRUE(testing::MatchesGoldenReport("anxiety-dsf-cumulative.txt", kChecked,
                                           "data/anxiety.txt --analysis dsf-cumulative --items 4-10 --group 2 "
                                           "--reference 0 --focal 1 --print-strata"));
  EXPECT_TRUE(testing::MatchesGoldenReport("anxiety-dsf-adjacent-size2.txt", kChecked,
                                           "data/anxiety.txt --analysis dsf-adjacent --items 4-10 --group 2 "
                                           "--reference 0 --focal 1 --stratum-size 2"));
}

}  // namespace
}  // namespace quarn
