#include <gtest/gtest.h>

#include <string>

#include "../batch/batch_process.h"

namespace quarn {
namespace {

// Whole polytomous DIF reports of real data through quarn-batch, byte for
// byte against the reference files. Besides the two reference programs that
// made them, their Mantel, COX'S B, COX SE and L-A LOR columns were
// recomputed from the raw files by a separate pure-Python script written
// from the textbook formulas (the generalized Cochran-Mantel-Haenszel
// correlation statistic with the category values as scores, the
// hypergeometric variance n_R n_F / (N - 1) times the stratum's score
// variance, and the cumulative odds ratio sum (n_R - R<=) F<= / N over
// sum (n_F - F<=) R<= / N), and matched: bfi Var 1 80.2545, 0.2877, 0.03211,
// 0.6946; Var 5 0.1924, -0.0201, 0.04590, -0.0366; verbal_poly Var 1 3.9235,
// 0.3926, 0.19818, 0.5482. The project's own model,
// tools/reference/reference.py, writes both files byte for byte.
const std::string kChecked = std::string(testing::kSharedReferenceReport) +
                             "; Mantel, Cox and Liu-Agresti columns recomputed by a separate Python script; "
                             "tools/reference/reference.py writes the same bytes";

TEST(PolytomousDifGolden, ReportsMatchReferenceFiles) {
  EXPECT_TRUE(testing::MatchesGoldenReport("verbal_poly-dif-polytomous.txt", kChecked,
                                           "data/verbal_poly.txt --analysis dif-polytomous --items 1-24 "
                                           "--group 26 --reference 0 --focal 1 --print-strata"));
  EXPECT_TRUE(testing::MatchesGoldenReport("bfi-dif-polytomous-agreeableness.txt", kChecked,
                                           "data/bfi.txt --analysis dif-polytomous --items 1-5 --group 26 "
                                           "--reference 1 --focal 2"));
}

}  // namespace
}  // namespace quarn
