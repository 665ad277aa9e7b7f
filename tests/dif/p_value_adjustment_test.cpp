#include "dif/p_value_adjustment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "peer_tables.h"

namespace quarn {
namespace {

using PValues = std::vector<std::optional<double>>;
constexpr std::optional<double> NA = std::nullopt;

void ExpectPValues(const PValues& actual, const PValues& expected, double tolerance, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    ASSERT_EQ(actual[k].has_value(), expected[k].has_value()) << what << " position " << k;
    if (expected[k]) {
      EXPECT_NEAR(*actual[k], *expected[k], tolerance) << what << " position " << k;
    }
  }
}

// By hand from R's p.adjust on p = (0.01, 0.04, 0.03, NA, 0.005); the NA
// counts for nothing, so n = 4, and the sorted p are 0.005, 0.01, 0.03, 0.04.
//   bonferroni: pmin(1, 4 p) = 0.04, 0.16, 0.12, 0.02.
//   holm: (4, 3, 2, 1) * sorted p = 0.02, 0.03, 0.06, 0.04; cummax 0.02, 0.03, 0.06, 0.06.
//   hochberg: decreasing p 0.04, 0.03, 0.01, 0.005 times (1, 2, 3, 4) = 0.04, 0.06,
//     0.03, 0.02; cummin 0.04, 0.04, 0.03, 0.02.
//   BH: decreasing p times n / i = (1, 4/3, 2, 4): 0.04, 0.04, 0.02, 0.02; cummin the same.
//   BY: the BH terms times q = 1 + 1/2 + 1/3 + 1/4 = 25/12: 1/12, 1/12, 1/24, 1/24.
//   hommel: q = pa = min(4 p_i / i) = min(0.02, 0.02, 0.04, 0.04) = 0.02;
//     m = 3: q1 = min(3 * 0.03 / 2, 3 * 0.04 / 3) = 0.04; q = (0.015, 0.03, 0.03, 0.03);
//            pa = (0.02, 0.03, 0.03, 0.03);
//     m = 2: q1 = 2 * 0.04 / 2 = 0.04; q = (0.01, 0.02, 0.04, 0.04); pa = (0.02, 0.03, 0.04, 0.04);
//     pmax(pa, p) = (0.02, 0.03, 0.04, 0.04) for the sorted 0.005, 0.01, 0.03, 0.04.
TEST(PValueAdjustment, HandComputedFamilyWithAMissingValue) {
  const PValues p{0.01, 0.04, 0.03, NA, 0.005};
  const double e = 1e-15;
  ExpectPValues(AdjustPValues(p, PAdjustMethod::None), p, 0.0, "none");
  ExpectPValues(AdjustPValues(p, PAdjustMethod::Bonferroni), {0.04, 0.16, 0.12, NA, 0.02}, e, "bonferroni");
  ExpectPValues(AdjustPValues(p, PAdjustMethod::Holm), {0.03, 0.06, 0.06, NA, 0.02}, e, "holm");
  ExpectPValues(AdjustPValues(p, PAdjustMethod::Hochberg), {0.03, 0.04, 0.04, NA, 0.02}, e, "hochberg");
  ExpectPValues(AdjustPValues(p, PAdjustMethod::BenjaminiHochberg), {0.02, 0.04, 0.04, NA, 0.02}, e, "BH");
  ExpectPValues(AdjustPValues(p, PAdjustMethod::BenjaminiYekutieli), {1.0 / 24, 1.0 / 12, 1.0 / 12, NA, 1.0 / 24},
                e, "BY");
  ExpectPValues(AdjustPValues(p, PAdjustMethod::Hommel), {0.03, 0.04, 0.04, NA, 0.02}, e, "hommel");
}

// R returns a single p-value unchanged, caps at 1, and uses Hochberg for
// Hommel with two p-values: for (0.02, 0.04) Hochberg gives 0.04 for both
// (0.04 * 1, then min(0.04, 0.02 * 2)). Bonferroni of (0.5, 0.6) is (1, 1).
TEST(PValueAdjustment, SmallFamilies) {
  const double e = 1e-15;
  ExpectPValues(AdjustPValues({NA, 0.3, NA}, PAdjustMethod::Bonferroni), {NA, 0.3, NA}, 0.0, "one p");
  ExpectPValues(AdjustPValues({}, PAdjustMethod::Holm), {}, 0.0, "none at all");
  ExpectPValues(AdjustPValues({0.02, 0.04}, PAdjustMethod::Hommel), {0.04, 0.04}, e, "hommel of two");
  ExpectPValues(AdjustPValues({0.5, 0.6}, PAdjustMethod::Bonferroni), {1.0, 1.0}, 0.0, "capped");
  // Ties: holm of (0.01, 0.01, 0.5): 3 * 0.01, max(0.03, 2 * 0.01), max(0.03, 0.5) = 0.03, 0.03, 0.5.
  ExpectPValues(AdjustPValues({0.01, 0.01, 0.5}, PAdjustMethod::Holm), {0.03, 0.03, 0.5}, e, "ties");
  // Hommel's last step keeps every adjusted p at least its own p, as R's
  // p.adjust(c(0.01, 0.02, 0.9), "hommel") gives: pa = (0.03, 0.04, 0.04)
  // after m = 2 (q1 = 2 * 0.9 / 2), then pmax(pa, p) = (0.03, 0.04, 0.9).
  ExpectPValues(AdjustPValues({0.01, 0.02, 0.9}, PAdjustMethod::Hommel), {0.03, 0.04, 0.9}, e, "hommel pmax");
}

// verbal-p-values.csv: R's p.adjust of the 24 items' MH p-values of
// verbal.txt, with and without the continuity correction.
TEST(PValueAdjustment, MatchesRForVerbal) {
  const std::vector<testing::PeerRow> rows = testing::ReadPeerTable("verbal-p-values.csv");
  ASSERT_EQ(rows.size(), 48u);
  const std::vector<std::pair<PAdjustMethod, std::string>> methods{
      {PAdjustMethod::Bonferroni, "p_bonferroni"}, {PAdjustMethod::Holm, "p_holm"},
      {PAdjustMethod::Hochberg, "p_hochberg"},     {PAdjustMethod::Hommel, "p_hommel"},
      {PAdjustMethod::BenjaminiHochberg, "p_BH"},  {PAdjustMethod::BenjaminiYekutieli, "p_BY"}};
  for (const std::string correct : {"TRUE", "FALSE"}) {
    PValues p;
    std::vector<const testing::PeerRow*> family;
    for (const testing::PeerRow& row : rows) {
      if (row.at("correct") != correct) continue;
      p.push_back(std::stod(row.at("p")));
      family.push_back(&row);
    }
    ASSERT_EQ(p.size(), 24u);
    for (const auto& [method, column] : methods) {
      PValues expected;
      for (const testing::PeerRow* row : family) expected.push_back(std::stod(row->at(column)));
      ExpectPValues(AdjustPValues(p, method), expected, 1e-13, column + " correct=" + correct);
    }
  }
}

TEST(PValueAdjustment, MethodNames) {
  for (const PAdjustMethod method :
       {PAdjustMethod::None, PAdjustMethod::Bonferroni, PAdjustMethod::Holm, PAdjustMethod::Hochberg,
        PAdjustMethod::Hommel, PAdjustMethod::BenjaminiHochberg, PAdjustMethod::BenjaminiYekutieli}) {
    EXPECT_EQ(PAdjustMethodNamed(PAdjustMethodName(method)), method);
  }
  EXPECT_EQ(PAdjustMethodName(PAdjustMethod::BenjaminiHochberg), "bh");
  EXPECT_FALSE(PAdjustMethodNamed("fdr").has_value());
  EXPECT_FALSE(PAdjustMethodNamed("BH").has_value());
}

}  // namespace
}  // namespace quarn
