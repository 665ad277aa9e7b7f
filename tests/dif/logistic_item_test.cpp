#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "count_tables.h"
#include "dif/dichotomous_counts.h"
#include "dif/logistic_item.h"
#include "numbers/number_format.h"
#include "regression_runs.h"

namespace quarn {
namespace {

using testing::Agrees;
using testing::PeerNumber;

std::vector<LogisticItemStatistics> MsatbItems(const LogisticOptions& options = {}) {
  const DataSet data = testing::Imported("msatb.txt");
  const AnalysisRequest request = testing::CheckedRequest(testing::RegressionChoices(1, 20, 21, "0", "1"));
  const Strata strata = testing::StrataOf(request, data, ItemRange::NotGathered);
  std::vector<LogisticItemStatistics> items;
  DichotomousCounts counts = EmptyDichotomousCounts(strata);
  for (const std::int32_t item : request.SelectedItems) {
    CountDichotomousItem(data, item, strata, counts);
    items.push_back(ComputeLogisticItem(counts, options, 0.05));
  }
  return items;
}

// Every statistic of the twenty items of msatb.txt against base R's glm with
// epsilon 1e-15 (tools/reference/logistic_reference.R binary msatb.txt 1-20
// 21 0 1): the fits converged to 1e-9 agree in nine digits and more.
TEST(LogisticItem, AgreesWithGlmOnEveryItemOfMsatb) {
  const std::vector<LogisticItemStatistics> items = MsatbItems();
  const std::vector<testing::PeerRow> peers = testing::ReadPeerTable("msatb-logistic.csv");
  ASSERT_EQ(peers.size(), items.size());
  const std::vector<std::pair<std::string, LogisticComparison>> comparisons{
      {"uniform", LogisticComparison::Uniform},
      {"nonuniform", LogisticComparison::NonUniform},
      {"both", LogisticComparison::Both}};
  for (std::size_t k = 0; k < items.size(); ++k) {
    SCOPED_TRACE("item " + std::to_string(k + 1));
    const LogisticItemStatistics& s = items[k];
    const testing::PeerRow& peer = peers[k];
    EXPECT_EQ(s.NReference, PeerNumber(peer, "n_reference"));
    EXPECT_EQ(s.NFocal, PeerNumber(peer, "n_focal"));
    for (const auto& [name, comparison] : comparisons) {
      SCOPED_TRACE(name);
      const ComparisonStatistics& c = s.Of(comparison);
      EXPECT_TRUE(Agrees(c.Lr.Statistic.UnroundedValue(), PeerNumber(peer, "lr_" + name), 1e-8));
      EXPECT_TRUE(Agrees(c.Wald.Statistic.UnroundedValue(), PeerNumber(peer, "wald_" + name), 1e-8));
      EXPECT_TRUE(Agrees(c.R2Change.UnroundedValue(), PeerNumber(peer, "r2_" + name), 1e-8));
    }
    EXPECT_TRUE(Agrees(s.BGroup.UnroundedValue(), PeerNumber(peer, "b_group"), 1e-8));
    EXPECT_TRUE(Agrees(s.BGroupSe.UnroundedValue(), PeerNumber(peer, "b_group_se"), 1e-8));
    EXPECT_TRUE(Agrees(s.BInteraction.UnroundedValue(), PeerNumber(peer, "b_interaction"), 1e-8));
    EXPECT_TRUE(Agrees(s.BInteractionSe.UnroundedValue(), PeerNumber(peer, "b_interaction_se"), 1e-8));
  }
}

// The worked example of msatb.txt as printed: item 1 has the uniform LR
// chi-square 14.6214 (p 0.000131) and the both chi-square 14.7603 (p
// 0.000623) with Nagelkerke R^2 changes 0.016272 and 0.016426, classes A and
// A; item 17, whose null deviance is 1803.37, has the both change 0.004253,
// where the peer's exp(-D0/2)^(2/n) underflows and gives 0.003073 (the
// Cox-Snell change). Values of glm, as in the test above.
TEST(LogisticItem, PrintsTheWorkedExampleOfMsatb) {
  const std::vector<LogisticItemStatistics> items = MsatbItems();
  const LogisticItemStatistics& first = items[0];
  EXPECT_EQ(FormatResult(first.Of(LogisticComparison::Uniform).Lr.Statistic), "14.6214");
  EXPECT_EQ(FormatResult(first.Of(LogisticComparison::Uniform).Lr.P), "0.000131");
  EXPECT_EQ(FormatResult(first.Of(LogisticComparison::Both).Lr.Statistic), "14.7603");
  EXPECT_EQ(FormatResult(first.Of(LogisticComparison::Both).Lr.P), "0.000623");
  EXPECT_EQ(FormatResult(first.Of(LogisticComparison::Uniform).R2Change), "0.016272");
  EXPECT_EQ(FormatResult(first.Of(LogisticComparison::Both).R2Change), "0.016426");
  EXPECT_EQ(first.ZumboThomas, "A");
  EXPECT_EQ(first.JodoinGierl, "A");
  EXPECT_EQ(first.Flag, "Flag");
  EXPECT_EQ(FormatResult(items[16].Of(LogisticComparison::Both).R2Change), "0.004253");
}

// The chosen test decides the flag: item 1 of msatb has the non-uniform LR
// chi-square 0.139 (p 0.71) and the uniform Wald chi-square 14.7624 (p
// 0.000122), values of glm as above.
TEST(LogisticItem, TheChosenTestFlags) {
  struct Case {
    LogisticOptions options;
    std::string flag;
  };
  const std::vector<Case> cases{{{LogisticTest::LikelihoodRatio, LogisticComparison::NonUniform}, "OK"},
                                {{LogisticTest::Wald, LogisticComparison::Uniform}, "Flag"},
                                {{LogisticTest::Wald, LogisticComparison::NonUniform}, "OK"}};
  for (const Case& c : cases) EXPECT_EQ(MsatbItems(c.options)[0].Flag, c.flag);
}

// The classes of a 2-df R^2 change: Zumbo-Thomas boundaries 0.13 and 0.26,
// Jodoin-Gierl 0.035 and 0.07, each boundary itself in the lower class as
// the peer's cut of its right-closed intervals has it; B and C only where
// the LR test of both is significant at alpha.
TEST(LogisticItem, EffectSizeClasses) {
  struct Case {
    double r2;
    double p;
    std::string zumbo_thomas;
    std::string jodoin_gierl;
  };
  const std::vector<Case> cases{{0.0, 0.001, "A", "A"},  {0.035, 0.001, "A", "A"},  {0.0351, 0.001, "A", "B"},
                                {0.07, 0.001, "A", "B"}, {0.13, 0.001, "A", "C"},   {0.1301, 0.001, "B", "C"},
                                {0.26, 0.001, "B", "C"}, {0.2601, 0.001, "C", "C"}, {0.5, 0.05, "A", "A"},
                                {0.5, 0.0499, "C", "C"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.r2) + " p " + std::to_string(c.p));
    const Result r2 = Result::Double(c.r2);
    const Result p = Result::Double(c.p);
    EXPECT_EQ(EffectSizeClass(r2, p, 0.05, kZumboThomasB, kZumboThomasC), c.zumbo_thomas);
    EXPECT_EQ(EffectSizeClass(r2, p, 0.05, kJodoinGierlB, kJodoinGierlC), c.jodoin_gierl);
  }
  EXPECT_EQ(EffectSizeClass(Result::Missing(), Result::Double(0.01), 0.05, kZumboThomasB, kZumboThomasC), ".");
}

// The intercept absorbs a shift of the matching score: the same tables on
// strata 1..6 and on strata 901..906 (an external score far from 0, where
// the terms are nearly collinear with the intercept) give the same tests
// and R^2 changes, and the coefficient of S*G; that of G moves by 900 bSG.
TEST(LogisticItem, AShiftOfTheScoreChangesNoTest) {
  const std::vector<testing::StratumTable> tables{{1, 9, 2, 8}, {3, 7, 2, 9}, {5, 5, 4, 6},
                                                  {7, 3, 4, 5}, {8, 2, 7, 4}, {9, 1, 6, 2}};
  const LogisticItemStatistics low = ComputeLogisticItem(testing::MakeCounts(1, tables), {}, 0.05);
  const LogisticItemStatistics high = ComputeLogisticItem(testing::MakeCounts(901, tables), {}, 0.05);
  for (const LogisticComparison comparison : kLogisticComparisons) {
    EXPECT_TRUE(Agrees(high.Of(comparison).Lr.Statistic.UnroundedValue(),
                       low.Of(comparison).Lr.Statistic.UnroundedValue(), 1e-9));
    EXPECT_TRUE(
        Agrees(high.Of(comparison).R2Change.UnroundedValue(), low.Of(comparison).R2Change.UnroundedValue(), 1e-9));
  }
  EXPECT_TRUE(Agrees(high.BInteraction.UnroundedValue(), low.BInteraction.UnroundedValue(), 1e-9));
  EXPECT_TRUE(Agrees(high.BGroup.UnroundedValue(),
                     low.BGroup.UnroundedValue() - 900.0 * low.BInteraction.UnroundedValue(), 1e-7));
}

// Items no model fits: no response, every response the same, one group
// alone, one score in a group, and responses that the score separates
// (completely, or quasi-completely with one score holding both responses).
// Each keeps its "." where a model of a comparison failed, and the others.
TEST(LogisticItem, DegenerateItemsGiveDots) {
  using testing::StratumTable;
  struct Case {
    std::string name;
    std::vector<StratumTable> strata;
    ItemDegeneracy degeneracy;
    std::array<FitOutcome, 3> fits;
  };
  const FitOutcome ok = FitOutcome::Converged;
  const FitOutcome separated = FitOutcome::Separated;
  const FitOutcome collinear = FitOutcome::Collinear;
  const std::vector<Case> cases{
      {"no response", {{0, 0, 0, 0}, {0, 0, 0, 0}}, ItemDegeneracy::NoResponses, {collinear, collinear, collinear}},
      {"every response 1", {{3, 0, 2, 0}, {4, 0, 1, 0}}, ItemDegeneracy::Constant, {collinear, collinear, collinear}},
      {"reference group alone",
       {{3, 2, 0, 0}, {4, 1, 0, 0}, {5, 1, 0, 0}},
       ItemDegeneracy::None,
       {ok, collinear, collinear}},
      {"one focal score", {{3, 2, 0, 0}, {4, 1, 2, 3}, {5, 1, 0, 0}}, ItemDegeneracy::None, {ok, ok, collinear}},
      {"separated by the score",
       {{0, 5, 0, 4}, {0, 3, 0, 2}, {6, 0, 3, 0}},
       ItemDegeneracy::None,
       {separated, separated, separated}},
      {"quasi-separated",
       {{0, 5, 0, 4}, {2, 3, 1, 2}, {6, 0, 3, 0}},
       ItemDegeneracy::None,
       {separated, separated, separated}},
      {"separated in the focal group",
       {{1, 5, 0, 4}, {2, 3, 0, 2}, {6, 2, 3, 0}},
       ItemDegeneracy::None,
       {ok, ok, separated}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LogisticItemStatistics s = ComputeLogisticItem(testing::MakeCounts(1, c.strata), {}, 0.05);
    EXPECT_EQ(s.Degeneracy, c.degeneracy);
    if (c.degeneracy != ItemDegeneracy::None) continue;
    EXPECT_EQ(s.Fits, c.fits);
    const bool full = c.fits[2] == ok;
    EXPECT_EQ(s.BGroup.IsMissing(), !full);
    EXPECT_EQ(s.Of(LogisticComparison::Both).Lr.Statistic.IsMissing(), !(full && c.fits[0] == ok));
    EXPECT_EQ(s.Of(LogisticComparison::Uniform).Lr.Statistic.IsMissing(), !(c.fits[0] == ok && c.fits[1] == ok));
    EXPECT_EQ(s.ZumboThomas == ".", !(full && c.fits[0] == ok));
  }
}

}  // namespace
}  // namespace quarn
