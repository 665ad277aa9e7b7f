#include <gtest/gtest.h>

#include <string>

#include "../dif/batch_golden.h"

namespace quarn {
namespace {

// The whole polytomous DTF report of verbal_poly.txt through quarn-batch,
// byte for byte against the reference file. A separate pure-Python script
// recomputed it from the raw file: the Liu-Agresti log odds ratio and its
// variance of every item (Var 1: 0.548 and 0.07745), then both estimators
// with the 32-bit roundings emulated through struct.pack('f'), and got
// Nu^2 0.269, 0.11, 2.445 and Weighted Nu^2 0.265, 0.104, 2.548 as here.
TEST(PolytomousDtfGolden, ReportMatchesReferenceFile) {
  const std::string expected = testing::ReadTestDataFile("golden/verbal_poly-dtf-polytomous.txt");
  ASSERT_FALSE(expected.empty());
  const std::string actual = testing::RunBatchInTestData(
      "data/verbal_poly.txt --analysis dtf-polytomous --items 1-24 --group 26 --reference 0 --focal 1");
  EXPECT_EQ(testing::FirstDifference(expected, actual), "");
}

}  // namespace
}  // namespace quarn
