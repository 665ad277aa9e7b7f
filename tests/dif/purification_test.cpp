#include "dif/purification.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/output_sink.h"
#include "data/data_import.h"
#include "dif/dichotomous_purification.h"
#include "dif/p_value_adjustment.h"
#include "dif/polytomous_purification.h"
#include "peer_tables.h"
#include "../core_test_support.h"

namespace quarn {
namespace {

DataSet Verbal() { return testing::Imported("verbal.txt"); }

// The worked example on four threads.
AnalysisRequest VerbalRequest() {
  AnalysisRequest request = testing::VerbalRequest();
  request.Threads = 4;
  return request;
}

PurificationResults Computed(const DataSet& data, const AnalysisRequest& request) {
  const std::variant<Strata, Message> strata = AssignStrata(request, data, ItemRange::NotGathered);
  EXPECT_TRUE(std::holds_alternative<Strata>(strata));
  DichotomousDifResults results;
  if (const std::optional<Message> message = PurifyDichotomousItems(data, request, std::get<Strata>(strata), results)) {
    ADD_FAILURE() << message->text;
  }
  return std::move(*results.Purification);
}

std::vector<std::int32_t> FlaggedItems(const std::vector<std::int32_t>& items, const std::vector<bool>& flagged) {
  std::vector<std::int32_t> result;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (flagged[k]) result.push_back(items[k]);
  }
  return result;
}

// verbal-purification-steps.csv, run cc_purify (difR difMH, purify = TRUE,
// MH chi-square with continuity correction, alpha 0.05): every item at every
// step, its chi-square, p-value, whether it is in the anchor set and flagged.
TEST(Purification, FollowsDifRStepByStepOnVerbal) {
  const DataSet data = Verbal();
  AnalysisRequest request = VerbalRequest();
  request.Dif.Purify = true;
  const PurificationResults results = Computed(data, request);

  const std::vector<testing::PeerRow> rows = testing::ReadPeerTable("verbal-purification-steps.csv");
  std::size_t compared = 0;
  for (const testing::PeerRow& row : rows) {
    if (row.at("run") != "cc_purify") continue;
    const std::size_t step = std::stoul(row.at("step"));
    const std::size_t k = std::stoul(row.at("item")) - 1;
    ASSERT_LT(step, results.Steps.size());
    const PurificationStep& ours = results.Steps[step];
    const std::string where = "step " + row.at("step") + " item " + row.at("item");
    ASSERT_TRUE(ours.Statistic[k].has_value()) << where;
    EXPECT_NEAR(*ours.Statistic[k], std::stod(row.at("mh_chisq")), 1e-9) << where;
    EXPECT_NEAR(*ours.P[k], std::stod(row.at("p_value")), 1e-12) << where;
    EXPECT_EQ(ours.InMatching[k], row.at("in_anchor") == "TRUE") << where;
    EXPECT_EQ(ours.Flagged[k], row.at("flagged") == "TRUE") << where;
    ++compared;
  }
  EXPECT_EQ(compared, 7u * 24u);

  // The worked example: no purification flags 6, 12, 16, 17, 19, 20;
  // purification converges after 6 steps (7 passes) and flags 6, 8, 14, 16,
  // 17, 19, 20, 22 and 23.
  EXPECT_EQ(FlaggedItems(results.Items, results.Steps.front().Flagged),
            (std::vector<std::int32_t>{6, 12, 16, 17, 19, 20}));
  EXPECT_EQ(results.Outcome, PurificationOutcome::Converged);
  EXPECT_EQ(results.StepsTaken(), 6u);
  EXPECT_EQ(FlaggedItems(results.Items, results.Flagged), (std::vector<std::int32_t>{6, 8, 14, 16, 17, 19, 20, 22, 23}));
}

// The worked example of the adjustment, on today's matching sum:
// item 6 (chi-square 9.6032) has p 0.0019424; Bonferroni, Holm, Hochberg,
// Hommel and BH give 0.046617 and flag it alone, BY gives 0.176 and flags none.
TEST(Purification, AdjustsTheVerbalPValues) {
  const DataSet data = Verbal();
  for (const PAdjustMethod method : {PAdjustMethod::Bonferroni, PAdjustMethod::Holm, PAdjustMethod::Hochberg,
                                     PAdjustMethod::Hommel, PAdjustMethod::BenjaminiHochberg}) {
    AnalysisRequest request = VerbalRequest();
    request.Dif.PAdjust = method;
    const PurificationResults results = Computed(data, request);
    EXPECT_EQ(results.Steps.size(), 1u);
    EXPECT_NEAR(*results.Final().P[5], 0.0019424, 5e-8);
    EXPECT_NEAR(*results.PAdjusted[5], 0.046617, 5e-7);
    EXPECT_EQ(FlaggedItems(results.Items, results.Flagged), std::vector<std::int32_t>{6});
  }
  AnalysisRequest request = VerbalRequest();
  request.Dif.PAdjust = PAdjustMethod::BenjaminiYekutieli;
  const PurificationResults results = Computed(data, request);
  EXPECT_NEAR(*results.PAdjusted[5], 0.176, 5e-4);
  EXPECT_TRUE(FlaggedItems(results.Items, results.Flagged).empty());
}

// The level decides every flag: on the rest scores of verbal at alpha 0.01
// an item with 0.01 <= p < 0.05 is not flagged, neither at the steps of a
// purification nor in the final p-values, and every item below 0.01 is.
TEST(Purification, FlagsFollowAlpha) {
  const DataSet data = Verbal();
  for (const bool purify : {false, true}) {
    AnalysisRequest request = VerbalRequest();
    request.Dif.RestScore = true;
    request.Dif.Purify = purify;
    request.Dif.Alpha = 0.01;
    const PurificationResults results = Computed(data, request);
    std::size_t between = 0;
    for (std::size_t k = 0; k < results.Items.size(); ++k) {
      const double p = *results.Final().P[k];
      if (p >= 0.01 && p < 0.05) ++between;
      EXPECT_EQ(results.Flagged[k], p < 0.01) << "item " << results.Items[k] << ", p " << p;
      for (const PurificationStep& step : results.Steps) {
        EXPECT_EQ(step.Flagged[k], *step.P[k] < 0.01) << "item " << results.Items[k] << ", p " << *step.P[k];
      }
    }
    EXPECT_GT(between, 0u) << "no item lies between the levels, so the test proves nothing";
  }
}

// With Holm's adjustment at every step, step 0 flags item 6 alone (the
// issue's worked example: 0.046617 is the only adjusted p below 0.05), and
// every step's flags are its adjusted p-values below alpha.
TEST(Purification, AdjustsAtEveryStepWhenAsked) {
  const DataSet data = Verbal();
  AnalysisRequest request = VerbalRequest();
  request.Dif.Purify = true;
  request.Dif.PAdjust = PAdjustMethod::Holm;
  request.Dif.AdjustEachStep = true;
  const PurificationResults results = Computed(data, request);
  EXPECT_EQ(FlaggedItems(results.Items, results.Steps.front().Flagged), std::vector<std::int32_t>{6});
  for (const PurificationStep& step : results.Steps) {
    const std::vector<std::optional<double>> adjusted = AdjustPValues(step.P, PAdjustMethod::Holm);
    for (std::size_t k = 0; k < adjusted.size(); ++k) EXPECT_EQ(step.Flagged[k], *adjusted[k] < 0.05);
  }
  EXPECT_NE(results.Outcome, PurificationOutcome::NotPurified);
  EXPECT_EQ(results.Flagged, results.Steps.back().Flagged);
}

// verbal_poly-smd.csv: step 0 of the polytomous purification flags the items
// whose Mantel p of the peer tools is below 0.05; the run is the same on one
// thread and on several.
TEST(Purification, PolytomousStepZeroFlagsByTheMantelChiSquare) {
  std::variant<DataSet, Message> imported =
      ImportDataFile(std::string(QUARN_TEST_DATA) + "/data/verbal_poly.txt", Delimiter::Space);
  const DataSet& data = std::get<DataSet>(imported);
  AnalysisRequest request = VerbalRequest();
  request.Dif.Purify = true;
  const auto computed = [&](std::int32_t threads) {
    request.Threads = threads;
    const std::variant<Strata, Message> strata = AssignStrata(request, data, ItemRange::Gathered);
    PolytomousDifResults purified;
    EXPECT_FALSE(PurifyPolytomousItems(data, request, std::get<Strata>(strata), purified));
    return std::move(*purified.Purification);
  };
  const PurificationResults results = computed(4);
  std::vector<std::int32_t> expected;
  for (const testing::PeerRow& row : testing::ReadPeerTable("verbal_poly-smd.csv")) {
    const std::size_t k = std::stoul(row.at("item")) - 1;
    EXPECT_NEAR(*results.Steps.front().Statistic[k], std::stod(row.at("mantel")), 1e-9);
    if (std::stod(row.at("mantel_p")) < 0.05) expected.push_back(std::stoi(row.at("item")));
  }
  EXPECT_EQ(FlaggedItems(results.Items, results.Steps.front().Flagged), expected);
  EXPECT_FALSE(expected.empty());

  const PurificationResults one_thread = computed(1);
  ASSERT_EQ(one_thread.Steps.size(), results.Steps.size());
  for (std::size_t s = 0; s < results.Steps.size(); ++s) {
    EXPECT_EQ(one_thread.Steps[s].Flagged, results.Steps[s].Flagged);
    EXPECT_EQ(one_thread.Steps[s].Statistic, results.Steps[s].Statistic);
  }
}

// A scripted analysis whose flags depend only on the matching set: the loop
// itself, without data.
PurificationResults Scripted(std::int32_t max_steps,
                             const std::function<std::vector<bool>(const MatchingSet&)>& flags_for) {
  AnalysisRequest request;
  request.SelectedItems = {1, 2, 3};
  request.Dif.Purify = true;
  request.Dif.PurifyMaxSteps = max_steps;
  request.Dif.PurifyRule = PurificationRule::Cdr;
  const MatchedStep step = [&](const MatchingSet& matching,
                               std::size_t) -> std::variant<std::vector<MatchedItemOutcome>, Message> {
    std::vector<MatchedItemOutcome> outcomes(3);
    const std::vector<bool> flags = flags_for(matching);
    for (std::size_t k = 0; k < 3; ++k) outcomes[k].CdrFlag = flags[k];
    return outcomes;
  };
  return std::get<PurificationResults>(Purify(request, step));
}

TEST(Purification, StopsOnACycleOrAtTheMaximum) {
  // Item 1 flagged with everything in the sum; without it, item 2; without
  // item 2, item 1 again: step 2 repeats step 0, a cycle.
  const auto alternating = [](const MatchingSet& matching) {
    return matching[0] ? std::vector<bool>{true, false, false} : std::vector<bool>{false, true, false};
  };
  const PurificationResults cycled = Scripted(10, [&](const MatchingSet& matching) {
    return matching[1] ? alternating(matching) : std::vector<bool>{true, false, false};
  });
  EXPECT_EQ(cycled.Outcome, PurificationOutcome::Cycled);
  EXPECT_EQ(cycled.StepsTaken(), 2u);
  EXPECT_EQ(cycled.RepeatedStep, 0u);

  // A new set at every step never converges: stopped after the maximum.
  std::size_t calls = 0;
  const PurificationResults stopped = Scripted(2, [&](const MatchingSet&) {
    const std::vector<std::vector<bool>> sets{{true, false, false}, {false, true, false}, {false, false, true}};
    return sets[calls++ % 3];
  });
  EXPECT_EQ(stopped.Outcome, PurificationOutcome::StoppedAtMaximum);
  EXPECT_EQ(stopped.StepsTaken(), 2u);

  // Nothing flagged at step 0: converged there, one pass.
  const PurificationResults clean = Scripted(10, [](const MatchingSet&) { return std::vector<bool>(3, false); });
  EXPECT_EQ(clean.Outcome, PurificationOutcome::Converged);
  EXPECT_EQ(clean.StepsTaken(), 0u);
  EXPECT_EQ(clean.FinalStep, 0u);
}

// A step that flags every item leaves no item to match on: purification
// stops there, without a pass on an empty sum, and the step before stands
// (step 0 when it is step 0 itself).
TEST(Purification, StopsWhenAStepFlagsEveryItem) {
  std::size_t passes = 0;
  const PurificationResults later = Scripted(10, [&](const MatchingSet& matching) {
    ++passes;
    return matching[0] ? std::vector<bool>{true, false, false} : std::vector<bool>(3, true);
  });
  EXPECT_EQ(later.Outcome, PurificationOutcome::AllFlagged);
  EXPECT_EQ(passes, 2u);
  EXPECT_EQ(later.StepsTaken(), 1u);
  EXPECT_EQ(later.FinalStep, 0u);
  EXPECT_EQ(later.Flagged, (std::vector<bool>{false, false, false}));

  const PurificationResults first = Scripted(10, [](const MatchingSet&) { return std::vector<bool>(3, true); });
  EXPECT_EQ(first.Outcome, PurificationOutcome::AllFlagged);
  EXPECT_EQ(first.StepsTaken(), 0u);
  EXPECT_EQ(first.FinalStep, 0u);
}

}  // namespace
}  // namespace quarn
