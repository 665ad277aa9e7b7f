#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../core_test_support.h"
#include "peer_tables.h"
#include "sibtest_fixture.h"

namespace quarn {
namespace {

using testing::Imported;
using testing::ItemsByGroup;
using testing::PeerRow;
using testing::ReadPeerTable;
using testing::RunOf;

// A run against tools/reference/sibtest_reference.R, the published
// formulas in base R, written apart from this code. The R arguments that
// made each table are in tools/reference/README.md.
struct PeerCase {
  const char* peer_table;
  const char* data_file;
  std::int32_t first_item;
  std::int32_t last_item;
  std::int32_t group;
  const char* reference;
  const char* focal;
  std::vector<std::int32_t> anchors;
  SibtestOptions options;
};

void ExpectNear(const Result& result, const std::string& peer, const std::string& what) {
  ASSERT_FALSE(result.IsMissing()) << what << " is \".\" where the model gives " << peer;
  const double expected = std::stod(peer);
  EXPECT_NEAR(result.UnroundedValue(), expected, 1e-9 * std::max(1.0, std::fabs(expected))) << what;
}

TEST(SibtestPeer, EveryItemAgreesWithTheModelOfThePublishedFormulas) {
  const std::vector<PeerCase> cases{
      {"sibtest-msatb.csv", "msatb.txt", 1, 20, 21, "0", "1", {}, {}},
      {"sibtest-msatb-focal-min20.csv", "msatb.txt", 1, 20, 21, "0", "1", {},
       {.MinCases = 20, .Weights = SibtestWeights::Focal}},
      {"sibtest-verbal.csv", "verbal.txt", 1, 24, 26, "0", "1", {}, {}},
      {"sibtest-verbal_poly.csv", "verbal_poly.txt", 1, 24, 26, "0", "1", {}, {}},
      // Missing responses: each item on the cases that have it and every matching item.
      {"sibtest-bfi.csv", "bfi.txt", 1, 10, 26, "1", "2", {}, {}},
      {"sibtest-bfi-anchors.csv", "bfi.txt", 1, 10, 26, "1", "2", {1, 2, 3, 4, 5}, {}},
      {"sibtest-anxiety.csv", "anxiety.txt", 4, 32, 2, "0", "1", {}, {}},
  };
  std::int32_t formed = 0;
  for (const PeerCase& c : cases) {
    SCOPED_TRACE(c.peer_table);
    const DataSet data = Imported(c.data_file);
    AnalysisChoices choices = ItemsByGroup(c.first_item, c.last_item, c.group, c.reference, c.focal);
    choices.dif_options.AnchorItems = c.anchors;
    const testing::SibtestRun run = RunOf(data, choices, c.options);
    const std::vector<PeerRow> peer = ReadPeerTable(c.peer_table);
    ASSERT_EQ(run.Results.Items.size(), peer.size());
    for (std::size_t k = 0; k < peer.size(); ++k) {
      const PeerRow& row = peer[k];
      const SibtestItemResult& item = run.Results.Items[k];
      const SibtestItemStatistics& s = item.Statistics;
      SCOPED_TRACE("Var " + row.at("variable"));
      ASSERT_EQ(item.Variable, std::stoi(row.at("variable")));
      EXPECT_EQ(s.NReference, std::stoll(row.at("n_reference")));
      EXPECT_EQ(s.NFocal, std::stoll(row.at("n_focal")));
      EXPECT_EQ(s.ScoresUsed, std::stoll(row.at("scores_used")));
      EXPECT_EQ(s.CasesUsed, std::stoll(row.at("cases_used")));
      if (s.ScoresUsed < kSibtestLeastUsedScores) {
        EXPECT_EQ(s.Unformed, SibtestUnformed::FewUsedScores);
        for (const Result* value : {&s.BetaUni, &s.BetaUniSe, &s.SibtestChi, &s.SibtestP, &s.BetaCross,
                                    &s.CrossingChi, &s.CrossingDf, &s.CrossingP, &s.CrossingScore}) {
          EXPECT_TRUE(value->IsMissing());
        }
        continue;
      }
      ++formed;
      ExpectNear(s.BetaUni, row.at("beta_uni"), "beta_uni");
      ExpectNear(s.BetaUniSe, row.at("beta_uni_se"), "beta_uni_se");
      ExpectNear(s.SibtestChi, row.at("sibtest_chi"), "sibtest_chi");
      ExpectNear(s.SibtestP, row.at("sibtest_p"), "sibtest_p");
      ExpectNear(s.BetaCross, row.at("beta_cross"), "beta_cross");
      ExpectNear(s.CrossingChi, row.at("csibtest_chi"), "csibtest_chi");
      ExpectNear(s.CrossingDf, row.at("csibtest_df"), "csibtest_df");
      ExpectNear(s.CrossingP, row.at("csibtest_p"), "csibtest_p");
      ExpectNear(s.CrossingScore, row.at("crossing_score"), "crossing_score");
      ASSERT_TRUE(item.Groups[REFERENCE_GROUP].Alpha && item.Groups[FOCAL_GROUP].Alpha);
      EXPECT_NEAR(*item.Groups[REFERENCE_GROUP].Alpha, std::stod(row.at("alpha_reference")), 1e-12);
      EXPECT_NEAR(*item.Groups[FOCAL_GROUP].Alpha, std::stod(row.at("alpha_focal")), 1e-12);
    }
  }
  // The comparison is not empty: most items of these sets have their statistics.
  EXPECT_GT(formed, 100);
}

}  // namespace
}  // namespace quarn
