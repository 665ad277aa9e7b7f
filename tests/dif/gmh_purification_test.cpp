#include "dif/gmh_purification.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/output_sink.h"
#include "catalog.h"
#include "data/data_import.h"
#include "dif/polytomous_purification.h"
#include "peer_tables.h"
#include "../core_test_support.h"

namespace quarn {
namespace {

using testing::Imported;

// verbal.txt, items 1-24, group 26, reference 0, one focal value 1, sum
// matching, stratum size 1. The request check wants two focal values; the
// computation takes one, so that it can be set against the 2 x 2 analyses.
AnalysisRequest OneFocalVerbalRequest(const DifOptions& options) {
  AnalysisRequest request;
  for (std::int32_t item = 1; item <= 24; ++item) request.SelectedItems.push_back(item);
  request.GroupVar = 26;
  request.ReferenceText = "0";
  request.FocalText = "1";
  request.FocalTexts = {"1"};
  request.ReferenceValue = 0.0f;
  request.FocalValue = 1.0f;
  request.FocalValues = {1.0f};
  request.Threads = 4;
  request.Dif = options;
  return request;
}

PurificationResults GmhPurified(const DataSet& data, const AnalysisRequest& request) {
  const std::variant<Strata, Message> strata = AssignStrata(request, data, ItemRange::NotGathered);
  std::vector<GmhItem> final_items;
  std::variant<PurificationResults, Message> computed =
      ComputeGmhPurification(data, request, std::get<Strata>(strata), final_items);
  if (const Message* message = std::get_if<Message>(&computed)) ADD_FAILURE() << message->text;
  EXPECT_EQ(final_items.size(), request.Dif.MatchingChanged() ? request.SelectedItems.size() : 0u);
  return std::get<PurificationResults>(std::move(computed));
}

void ExpectNearRelative(const std::optional<double>& ours, const std::optional<double>& theirs,
                        const std::string& where) {
  ASSERT_EQ(ours.has_value(), theirs.has_value()) << where;
  if (ours) {
    EXPECT_NEAR(*ours, *theirs, 1e-9 * std::max(1.0, std::fabs(*theirs))) << where;
  }
}

// With one focal value on 0/1 items the GMH statistic is the MH chi-square
// without continuity correction, which is the Mantel chi-square of the
// polytomous analysis on the same items: every matching choice gives the
// polytomous purification's steps, flags, statistics and p-values.
TEST(GmhPurification, OneFocalValueFollowsThePolytomousPurification) {
  const DataSet data = Imported("verbal.txt");
  DifOptions purified;
  purified.Purify = true;
  DifOptions each_step = purified;
  each_step.PAdjust = PAdjustMethod::Holm;
  each_step.AdjustEachStep = true;
  DifOptions rest;
  rest.RestScore = true;
  rest.PAdjust = PAdjustMethod::Hommel;
  DifOptions anchored;
  anchored.AnchorItems = {1, 2, 3, 4, 5, 7, 9, 10};
  anchored.PAdjust = PAdjustMethod::BenjaminiHochberg;
  DifOptions purified_rest = purified;
  purified_rest.RestScore = true;
  purified_rest.Alpha = 0.1;

  struct Case {
    const char* name;
    DifOptions options;
    std::size_t at_least_steps;
  };
  const std::vector<Case> cases{{"purified", purified, 3},
                                {"adjusted at each step", each_step, 1},
                                {"rest score", rest, 1},
                                {"anchor items", anchored, 1},
                                {"purified rest score at 0.1", purified_rest, 3}};
  for (const Case& c : cases) {
    const AnalysisRequest request = OneFocalVerbalRequest(c.options);
    const PurificationResults gmh = GmhPurified(data, request);
    const std::variant<Strata, Message> gathered = AssignStrata(request, data, ItemRange::Gathered);
    PolytomousDifResults polytomous;
    ASSERT_FALSE(PurifyPolytomousItems(data, request, std::get<Strata>(gathered), polytomous)) << c.name;
    const PurificationResults& mantel = *polytomous.Purification;

    ASSERT_EQ(gmh.Steps.size(), mantel.Steps.size()) << c.name;
    EXPECT_GE(gmh.Steps.size(), c.at_least_steps) << c.name;
    EXPECT_EQ(gmh.Outcome, mantel.Outcome) << c.name;
    for (std::size_t s = 0; s < gmh.Steps.size(); ++s) {
      const std::string where = std::string(c.name) + ", step " + std::to_string(s);
      EXPECT_EQ(gmh.Steps[s].InMatching, mantel.Steps[s].InMatching) << where;
      EXPECT_EQ(gmh.Steps[s].Flagged, mantel.Steps[s].Flagged) << where;
      for (std::size_t k = 0; k < gmh.Items.size(); ++k) {
        EXPECT_EQ(gmh.Steps[s].DegreesOfFreedom[k], 1.0) << where;
        ExpectNearRelative(gmh.Steps[s].Statistic[k], mantel.Steps[s].Statistic[k], where);
        ExpectNearRelative(gmh.Steps[s].P[k], mantel.Steps[s].P[k], where);
      }
    }
    for (std::size_t k = 0; k < gmh.Items.size(); ++k) {
      ExpectNearRelative(gmh.PAdjusted[k], mantel.PAdjusted[k], c.name);
    }
    EXPECT_EQ(gmh.Flagged, mantel.Flagged) << c.name;
  }
}

// The same request on the sum of all items against difR and p.adjust:
// tests/data_files/peers/verbal-p-values.csv, the rows with correct FALSE
// (the uncorrected MH chi-square, its p and the Benjamini-Yekutieli p).
TEST(GmhPurification, OneFocalValueHasTheUncorrectedPValuesOfDifR) {
  DifOptions options;
  options.PAdjust = PAdjustMethod::BenjaminiYekutieli;
  const PurificationResults results = GmhPurified(Imported("verbal.txt"), OneFocalVerbalRequest(options));
  std::size_t compared = 0;
  for (const testing::PeerRow& row : testing::ReadPeerTable("verbal-p-values.csv")) {
    if (row.at("correct") != "FALSE") continue;
    const std::size_t k = std::stoul(row.at("item")) - 1;
    const std::string where = "item " + row.at("item");
    ExpectNearRelative(results.Steps[0].Statistic[k], std::stod(row.at("mh_chisq")), where);
    ExpectNearRelative(results.Final().P[k], std::stod(row.at("p")), where);
    ExpectNearRelative(results.PAdjusted[k], std::stod(row.at("p_BY")), where);
    ++compared;
  }
  EXPECT_EQ(compared, 24u);
}

// Three focal groups whose flags change from step to step: bfi items 1-25
// (categories 1-6, some missing) by education (Var 27), reference 3, focal
// 1, 2 and 4, purified on the sum. Expected values: every item at every step
// from tools/reference/gmh_purification_reference.R (base R mantelhaen.test)
// run as
//   Rscript gmh_purification_reference.R bfi.txt 1-25 27 3 1,2,4
// and kept in tests/data_files/peers/gmh-purification-bfi.csv. A case missing
// an item of a purified sum has no stratum on it, so each step's strata
// differ from the run's.
TEST(GmhPurification, ThreeFocalGroupsFollowBaseROnBfi) {
  const DataSet data = Imported("bfi.txt");
  AnalysisChoices choices;
  for (std::int32_t item = 1; item <= 25; ++item) choices.checked_items.push_back(item);
  choices.group_var = 27;
  choices.reference_text = "3";
  choices.focal_text = "1,2,4";
  choices.dif_options.Purify = true;
  const AnalysisOutcome outcome = ComputeAnalysis(*FindAnalysis("dif-gmh"), data, choices);
  ASSERT_TRUE(outcome.Run) << (outcome.Stopped ? outcome.Stopped->text : "");
  const GmhResults& run = std::get<GmhResults>(outcome.Run->Results);
  ASSERT_TRUE(run.Purification.has_value());
  const PurificationResults& results = *run.Purification;

  const std::vector<testing::PeerRow> rows = testing::ReadPeerTable("gmh-purification-bfi.csv");
  ASSERT_EQ(rows.size() % 25, 0u);
  ASSERT_EQ(results.Steps.size(), rows.size() / 25);
  EXPECT_EQ(results.Outcome, PurificationOutcome::Converged);
  for (const testing::PeerRow& row : rows) {
    const std::size_t step = std::stoul(row.at("step"));
    const std::size_t k = std::stoul(row.at("item")) - 1;
    const PurificationStep& ours = results.Steps[step];
    const std::string where = "step " + row.at("step") + " item " + row.at("item");
    EXPECT_EQ(ours.InMatching[k], row.at("in_matching") == "TRUE") << where;
    EXPECT_EQ(ours.DegreesOfFreedom[k], std::stod(row.at("df"))) << where;
    ExpectNearRelative(ours.Statistic[k], std::stod(row.at("statistic")), where);
    ExpectNearRelative(ours.P[k], std::stod(row.at("p")), where);
    EXPECT_EQ(ours.Flagged[k], row.at("flagged") == "TRUE") << where;
  }
  // The final items are those of the last step, the run's own stay those of step 0.
  ASSERT_EQ(run.FinalItems.size(), 25u);
  for (std::size_t k = 0; k < 25; ++k) {
    EXPECT_EQ(run.FinalItems[k].Gmh.Statistic, results.Steps.back().Statistic[k]);
    EXPECT_EQ(run.Items[k].Gmh.Statistic, results.Steps[0].Statistic[k]);
  }
}

AnalysisChoices BfiChoices(const DifOptions& options) {
  AnalysisChoices choices;
  choices.checked_items = {1, 2, 3, 4, 5};
  choices.group_var = 27;
  choices.reference_text = "3";
  choices.focal_text = "1,2";
  choices.dif_options = options;
  return choices;
}

// The CDR and ETS rules belong to one focal group's 2 x 2 tables; an
// external matching variable leaves no sum to purify, as in the other DIF
// analyses.
TEST(GmhPurification, RefusesWhatSeveralFocalGroupsCannotUse) {
  const DataSet data = Imported("bfi.txt");
  DifOptions cdr;
  cdr.Purify = true;
  cdr.PurifyRule = PurificationRule::Cdr;
  DifOptions ets = cdr;
  ets.PurifyRule = PurificationRule::EtsC;
  const std::string rules =
      "The CDR and ETS flag rules are those of one focal group's 2 x 2 tables; several focal groups are purified "
      "by the GMH statistic.";
  const std::vector<std::pair<DifOptions, std::string>> cases{{cdr, rules}, {ets, rules}};
  for (const auto& [options, text] : cases) {
    const AnalysisOutcome outcome = ComputeAnalysis(*FindAnalysis("dif-gmh"), data, BfiChoices(options));
    EXPECT_FALSE(outcome.Run);
    ASSERT_TRUE(outcome.Stopped);
    EXPECT_EQ(outcome.Stopped->text, text);
  }
  DifOptions purified;
  purified.Purify = true;
  AnalysisChoices external = BfiChoices(purified);
  external.stratify_by_external = true;
  external.strat_var = 28;
  const AnalysisOutcome outcome = ComputeAnalysis(*FindAnalysis("dif-gmh"), data, external);
  EXPECT_FALSE(outcome.Run);
  ASSERT_TRUE(outcome.Stopped);
  EXPECT_EQ(outcome.Stopped->text,
            "Purification needs the sum of item responses as the matching score; it cannot be used with an external "
            "stratifying variable.");
}

std::string Report(const DataSet& data, const AnalysisChoices& choices) {
  StringSink sink;
  const std::optional<Message> refused = RunAnalysis(*FindAnalysis("dif-gmh"), data, choices, sink);
  if (refused) ADD_FAILURE() << refused->text;
  return sink.Text();
}

// The report of a run with the options is today's report followed by the
// new blocks: the statistics table on the final sum in the GMH layout,
// titled as purified, and the p-values with the df the items share ((6
// categories - 1) x 2 focal groups = 10 df; qchisq(0.95, 10) = 18.30703805
// in R, printed to 4 decimals).
TEST(GmhPurification, ReportAppendsTheBlocksToTodaysReport) {
  const DataSet data = Imported("bfi.txt");
  DifOptions options;
  options.Purify = true;
  options.PAdjust = PAdjustMethod::Bonferroni;
  const std::string before = Report(data, BfiChoices({}));
  const std::string after = Report(data, BfiChoices(options));
  ASSERT_EQ(after.substr(0, before.size()), before);
  const std::string added = after.substr(before.size());
  for (const char* expected :
       {"PURIFICATION OF THE MATCHING SUM\r\nFlag rule: GMH above 18.307 (chi-square, 10 df, alpha = 0.05)\r\n",
        "PURIFICATION HISTORY: * flagged, . not flagged\r\n",
        "DIF STATISTICS: GENERALIZED MANTEL-HAENSZEL, PURIFIED MATCHING SUM\r\n",
        "Name             GMH        DF         P     LOR 1     LOR 2\r\n",
        "LOR k: Mantel-Haenszel log odds ratio of the reference group over focal group k.\r\n",
        "ANCHOR ITEMS OF THE LAST STEP\r\n", "P-VALUES OF GMH (chi-square, 10 df)\r\nAdjustment: Bonferroni, after the last step\r\n"}) {
    EXPECT_NE(added.find(expected), std::string::npos) << expected;
  }

  // With gender (Var 26: 1 or 2) among the items its df is 2, the others'
  // 10: the flag rule and the p-values name no single df, and each item is
  // flagged against the quantile of its own df.
  AnalysisChoices mixed = BfiChoices(options);
  mixed.checked_items.push_back(26);
  const std::string report = Report(data, mixed);
  EXPECT_NE(report.find("Flag rule: GMH above the chi-square quantile of 1 - alpha with the item's df (alpha = 0.05)"),
            std::string::npos);
  EXPECT_NE(report.find("P-VALUES OF GMH (chi-square, each item's df)\r\n"), std::string::npos);
  const AnalysisOutcome outcome = ComputeAnalysis(*FindAnalysis("dif-gmh"), data, mixed);
  ASSERT_TRUE(outcome.Run);
  const PurificationResults& results = *std::get<GmhResults>(outcome.Run->Results).Purification;
  for (const PurificationStep& step : results.Steps) {
    EXPECT_EQ(step.DegreesOfFreedom.back(), 2.0);
    EXPECT_EQ(step.DegreesOfFreedom.front(), 10.0);
    for (std::size_t k = 0; k < step.Flagged.size(); ++k) {
      EXPECT_EQ(step.Flagged[k], *step.P[k] < 0.05) << k;
    }
  }
}

}  // namespace
}  // namespace quarn
