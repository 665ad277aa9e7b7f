#include <gtest/gtest.h>

#include <string>

#include "../batch/batch_process.h"

namespace quarn {
namespace {

// The whole polytomous DTF report of verbal_poly.txt through quarn-batch,
// byte for byte against the reference file. A separate pure-Python script
// recomputed it from the raw file: the Liu-Agresti log odds ratio and its
// variance of every item (Var 1: 0.548 and 0.07745), then both estimators
// with the 32-bit roundings emulated through struct.pack('f'), and got
// Nu^2 0.269, 0.11, 2.445 and Weighted Nu^2 0.265, 0.104, 2.548 as here.
// The project's own model, tools/reference/reference.py, writes the same bytes.
TEST(PolytomousDtfGolden, ReportMatchesReferenceFile) {
  EXPECT_TRUE(testing::MatchesGoldenReport(
      "verbal_poly-dtf-polytomous.txt",
      std::string(testing::kSharedReferenceReport) +
          "; estimators recomputed by a separate Python script; tools/reference/reference.py writes the same bytes",
      "data/verbal_poly.txt --analysis dtf-polytomous --items 1-24 --group 26 --reference 0 --focal 1"));
}

}  // namespace
}  // namespace quarn
