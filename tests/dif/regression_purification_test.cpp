#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/output_sink.h"
#include "dif/logistic_dif.h"
#include "dif/logistic_report.h"
#include "dif/ordinal_dif.h"
#include "dif/ordinal_report.h"
#include "regression_runs.h"

namespace quarn {
namespace {

using testing::Agrees;
using testing::PeerNumber;

LogisticDifResults LogisticRun(const std::string& file, const AnalysisChoices& choices) {
  const DataSet data = testing::Imported(file);
  const AnalysisRequest request = testing::CheckedRequest(choices);
  const Strata strata = testing::StrataOf(request, data, ItemRange::NotGathered);
  return std::get<LogisticDifResults>(ComputeLogisticDif(data, request, strata));
}

// verbal.txt items 1-24, group 26, 0 against 1, purified by the LR test of
// both, step by step against glm in difLogistic's loop
// (tools/reference/logistic_reference.R purify verbal.txt 1-24 26 0 1): the
// statistic, the matching set and the flags of every item at steps 0, 1 and
// 2, after which the flags repeat.
TEST(RegressionPurification, StepsAgreeWithGlmInTheLoopOfTheRPeer) {
  AnalysisChoices choices = testing::RegressionChoices(1, 24, 26, "0", "1", 3);
  choices.dif_options.Purify = true;
  const LogisticDifResults results = LogisticRun("verbal.txt", choices);
  ASSERT_TRUE(results.Purification);
  const PurificationResults& purification = *results.Purification;
  const std::vector<testing::PeerRow> peers = testing::ReadPeerTable("verbal-logistic-purification.csv");
  ASSERT_EQ(purification.Steps.size() * 24, peers.size());
  EXPECT_EQ(purification.Outcome, PurificationOutcome::Converged);
  for (const testing::PeerRow& peer : peers) {
    const std::size_t step = static_cast<std::size_t>(PeerNumber(peer, "step"));
    const std::size_t k = static_cast<std::size_t>(PeerNumber(peer, "item")) - 1;
    SCOPED_TRACE("step " + std::to_string(step) + " item " + std::to_string(k + 1));
    const PurificationStep& s = purification.Steps[step];
    EXPECT_EQ(s.InMatching[k], PeerNumber(peer, "in_matching") == 1.0);
    EXPECT_EQ(s.Flagged[k], PeerNumber(peer, "flagged") == 1.0);
    ASSERT_TRUE(s.Statistic[k]);
    EXPECT_TRUE(Agrees(*s.Statistic[k], PeerNumber(peer, "statistic"), 1e-8));
    EXPECT_EQ(s.DegreesOfFreedom[k], 2.0);
  }
  // The final step's statistics are the run's answer.
  for (std::size_t k = 0; k < 24; ++k) {
    EXPECT_EQ(results.FinalStatistics[k].Of(LogisticComparison::Both).Lr.Statistic.UnroundedValue(),
              *purification.Final().Statistic[k]);
  }
}

// A first step that flags nothing ends the purification at step 0 with its
// result: msatb.txt at alpha 0.0001, where item 1's p of 0.000623 is the
// smallest (glm, as in logistic_item_test.cpp).
TEST(RegressionPurification, NothingFlaggedAtStepZeroEndsThere) {
  AnalysisChoices choices = testing::RegressionChoices(1, 20, 21, "0", "1");
  choices.dif_options.Purify = true;
  choices.dif_options.Alpha = 0.0001;
  const LogisticDifResults results = LogisticRun("msatb.txt", choices);
  ASSERT_TRUE(results.Purification);
  EXPECT_EQ(results.Purification->Outcome, PurificationOutcome::Converged);
  EXPECT_EQ(results.Purification->StepsTaken(), 0u);
  EXPECT_EQ(results.FinalStatistics[0].Flag, "OK");
  choices.dif_options.Alpha = 0.001;
  EXPECT_EQ(LogisticRun("msatb.txt", choices).Purification->Steps[0].Flagged[0], true);
}

std::string Reports(std::int32_t threads) {
  AnalysisChoices choices = testing::RegressionChoices(1, 24, 26, "0", "1", threads);
  choices.dif_options.Purify = true;
  choices.dif_options.PAdjust = PAdjustMethod::Holm;
  std::string text;
  for (const std::string& file : {std::string("verbal.txt"), std::string("verbal_poly.txt")}) {
    const DataSet data = testing::Imported(file);
    const AnalysisRequest request = testing::CheckedRequest(choices);
    StringSink sink;
    const Strata logistic_strata = testing::StrataOf(request, data, ItemRange::NotGathered);
    WriteLogisticDifReport(std::get<LogisticDifResults>(ComputeLogisticDif(data, request, logistic_strata)),
                           request, logistic_strata, sink);
    const Strata ordinal_strata = testing::StrataOf(request, data, ItemRange::Gathered);
    WriteOrdinalDifReport(std::get<OrdinalDifResults>(ComputeOrdinalDif(data, request, ordinal_strata)), request,
                          ordinal_strata, sink);
    text += sink.Text();
  }
  return text;
}

// The bytes never depend on the number of threads.
TEST(RegressionPurification, ReportsAreTheSameOnAnyNumberOfThreads) {
  const std::string one = Reports(1);
  EXPECT_EQ(Reports(5), one);
  EXPECT_EQ(Reports(64), one);
}

}  // namespace
}  // namespace quarn
