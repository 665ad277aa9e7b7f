#include <gtest/gtest.h>

#include <string>

#include "../dif/batch_golden.h"

namespace quarn {
namespace {

// The whole dichotomous DTF report of verbal.txt through quarn-batch, byte for
// byte against the reference file.
TEST(DichotomousDtfGolden, ReportMatchesReferenceFile) {
  const std::string expected = testing::ReadTestDataFile("golden/verbal-dtf-dichotomous.txt");
  ASSERT_FALSE(expected.empty());
  const std::string actual = testing::RunBatchInTestData(
      "data/verbal.txt --analysis dtf-dichotomous --items 1-24 --group 26 --reference 0 --focal 1 "
      "--print-strata");
  EXPECT_EQ(testing::FirstDifference(expected, actual), "");
}

}  // namespace
}  // namespace quarn
