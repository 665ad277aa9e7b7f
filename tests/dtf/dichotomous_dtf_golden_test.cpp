#include <gtest/gtest.h>

#include <string>

#include "../batch/batch_process.h"

namespace quarn {
namespace {

// The whole dichotomous DTF report of verbal.txt through quarn-batch, byte for
// byte. Besides the two reference implementations, which agree on every byte,
// the project's own model, tools/reference/reference.py, writes the same bytes.
TEST(DichotomousDtfGolden, ReportMatchesReferenceFile) {
  const std::string checked = std::string(testing::kSharedReferenceReport) +
                              "; tools/reference/reference.py writes the same bytes";
  EXPECT_TRUE(testing::MatchesGoldenReport("verbal-dtf-dichotomous.txt", checked,
                                           "data/verbal.txt --analysis dtf-dichotomous --items 1-24 --group 26 "
                                           "--reference 0 --focal 1 --print-strata"));
}

}  // namespace
}  // namespace quarn
