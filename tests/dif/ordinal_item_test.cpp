#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "category_tables.h"
#include "count_tables.h"
#include "dif/logistic_item.h"
#include "dif/ordinal_item.h"
#include "regression_runs.h"

namespace quarn {
namespace {

using testing::Agrees;
using testing::PeerNumber;

const std::vector<std::pair<std::string, LogisticComparison>> kComparisons{
    {"12", LogisticComparison::Uniform}, {"23", LogisticComparison::NonUniform}, {"13", LogisticComparison::Both}};

// Items 1-5 of bfi.txt (six categories 1..6, missing answers) by Var 26, 1
// against 2, on their sum, against MASS::polr refitted by BFGS to reltol
// 1e-15 (tools/reference/logistic_reference.R ordinal bfi.txt 1-5 26 1 2).
// polr's BFGS settles the log-likelihoods to about 1e-12 and its
// coefficients to about 1e-7, so the chi-squares agree to 1e-6 of their size
// and the beta change to 1e-5.
TEST(OrdinalItem, AgreesWithPolrOnBfi) {
  const DataSet data = testing::Imported("bfi.txt");
  const AnalysisRequest request = testing::CheckedRequest(testing::RegressionChoices(1, 5, 26, "1", "2"));
  const Strata strata = testing::StrataOf(request, data, ItemRange::Gathered);
  const std::vector<testing::PeerRow> peers = testing::ReadPeerTable("bfi-ordinal.csv");
  ASSERT_EQ(peers.size(), request.SelectedItems.size());
  CategoryCounts counts(strata);
  for (std::size_t k = 0; k < peers.size(); ++k) {
    SCOPED_TRACE("item " + std::to_string(k + 1));
    ASSERT_FALSE(CountItemResponses(data, request, k, strata, counts));
    const OrdinalItemStatistics s = ComputeOrdinalItem(counts, LogisticComparison::Both, 0.05);
    const testing::PeerRow& peer = peers[k];
    EXPECT_EQ(static_cast<double>(s.UsedCategories.size()), PeerNumber(peer, "categories"));
    EXPECT_EQ(s.NReference, PeerNumber(peer, "n_reference"));
    EXPECT_EQ(s.NFocal, PeerNumber(peer, "n_focal"));
    for (const auto& [name, comparison] : kComparisons) {
      SCOPED_TRACE(name);
      const std::size_t c = static_cast<std::size_t>(comparison);
      EXPECT_TRUE(Agrees(s.Lr[c].Statistic.UnroundedValue(), PeerNumber(peer, "lr_" + name), 1e-6));
      EXPECT_TRUE(Agrees(s.McFadden[c].UnroundedValue(), PeerNumber(peer, "mcfadden_" + name), 1e-6));
      EXPECT_TRUE(Agrees(s.Nagelkerke[c].UnroundedValue(), PeerNumber(peer, "nagelkerke_" + name), 1e-6));
      EXPECT_TRUE(Agrees(s.CoxSnell[c].UnroundedValue(), PeerNumber(peer, "cox_snell_" + name), 1e-6));
    }
    EXPECT_TRUE(Agrees(s.BetaChange.UnroundedValue(), PeerNumber(peer, "beta_change"), 1e-5));
    EXPECT_EQ(s.Fits, (std::array<FitOutcome, 3>{FitOutcome::Converged, FitOutcome::Converged, FitOutcome::Converged}));
  }
}

// An item of categories 0..2 whose middle category no case uses is the
// binary model of its two used categories: every statistic equals that of
// the 0/1 item with category 2 as 1, computed by the logistic analysis.
TEST(OrdinalItem, TwoUsedCategoriesAreTheBinaryModel) {
  const std::vector<testing::StratumTable> tables{{2, 5, 1, 6}, {4, 4, 2, 5}, {6, 2, 2, 3}, {7, 1, 5, 2}};
  std::vector<testing::CategoryStratum> strata;
  for (const testing::StratumTable& t : tables) strata.push_back({{t.B, 0, t.A}, {t.D, 0, t.C}});
  const OrdinalItemStatistics ordinal =
      ComputeOrdinalItem(testing::MakeCategoryCounts(0, 2, 3, strata), LogisticComparison::Both, 0.05);
  const LogisticItemStatistics binary = ComputeLogisticItem(testing::MakeCounts(3, tables), {}, 0.05);
  EXPECT_TRUE(ordinal.Binary());
  EXPECT_EQ(ordinal.UsedCategories, (std::vector<float>{0.0f, 2.0f}));
  EXPECT_EQ(ordinal.DroppedCategories, (std::vector<float>{1.0f}));
  for (const auto& [name, comparison] : kComparisons) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ordinal.LrOf(comparison).Statistic.UnroundedValue(), binary.Of(comparison).Lr.Statistic.UnroundedValue());
    EXPECT_EQ(ordinal.Nagelkerke[static_cast<std::size_t>(comparison)].UnroundedValue(),
              binary.Of(comparison).R2Change.UnroundedValue());
  }
  EXPECT_EQ(ordinal.Flag, binary.Flag);
}

// Three categories with a fourth left out between them are fitted by the
// proportional-odds model over the three; a constant item, an item without
// responses and one whose categories the score orders completely give "."
// and their reason.
TEST(OrdinalItem, DegenerateItemsGiveDots) {
  using testing::CategoryStratum;
  struct Case {
    std::string name;
    std::vector<CategoryStratum> strata;
    ItemDegeneracy degeneracy;
    FitOutcome first_fit;
    std::size_t used;
  };
  const std::vector<Case> cases{
      {"no response", {{{0, 0, 0, 0}, {0, 0, 0, 0}}}, ItemDegeneracy::NoResponses, FitOutcome::Collinear, 0},
      {"every response in category 2",
       {{{0, 0, 3, 0}, {0, 0, 2, 0}}, {{0, 0, 1, 0}, {0, 0, 4, 0}}},
       ItemDegeneracy::Constant,
       FitOutcome::Collinear,
       1},
      {"ordered by the score",
       {{{4, 0, 0, 0}, {3, 0, 0, 0}}, {{0, 0, 2, 0}, {0, 0, 5, 0}}, {{0, 0, 0, 3}, {0, 0, 0, 1}}},
       ItemDegeneracy::None,
       FitOutcome::Separated,
       3},
      {"an unused category inside the range",
       {{{4, 0, 1, 0}, {3, 0, 2, 1}}, {{2, 0, 2, 1}, {1, 0, 5, 2}}, {{1, 0, 2, 3}, {0, 0, 1, 4}}},
       ItemDegeneracy::None,
       FitOutcome::Converged,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OrdinalItemStatistics s =
        ComputeOrdinalItem(testing::MakeCategoryCounts(0, 3, 2, c.strata), LogisticComparison::Both, 0.05);
    EXPECT_EQ(s.Degeneracy, c.degeneracy);
    EXPECT_EQ(s.UsedCategories.size(), c.used);
    if (c.degeneracy != ItemDegeneracy::None) {
      EXPECT_TRUE(s.LrOf(LogisticComparison::Both).Statistic.IsMissing());
      EXPECT_EQ(s.Flag, ".");
      continue;
    }
    EXPECT_EQ(s.Fits[0], c.first_fit);
    EXPECT_EQ(s.LrOf(LogisticComparison::Both).Statistic.IsMissing(), c.first_fit != FitOutcome::Converged);
    EXPECT_EQ(s.BetaChange.IsMissing(), c.first_fit != FitOutcome::Converged);
  }
}

}  // namespace
}  // namespace quarn
