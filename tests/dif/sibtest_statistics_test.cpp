#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/strata.h"
#include "dif/sibtest_randomization.h"
#include "dif/sibtest_statistics.h"

namespace quarn {
namespace {

// One group's cases at a score: their number, mean and variance.
struct Cell {
  std::int64_t cases;
  double mean;
  double variance;
};

ScoreGroupCell CellOf(const Cell& cell) {
  ScoreGroupCell group;
  group.Cases = cell.cases;
  if (cell.cases > 0) group.Mean = cell.mean;
  if (cell.cases > 1) group.Variance = cell.variance;
  return group;
}

SibtestScore ScoreOf(std::int32_t k, const Cell& focal, const Cell& reference) {
  SibtestScore score;
  score.Score = k;
  score.Groups[FOCAL_GROUP] = CellOf(focal);
  score.Groups[REFERENCE_GROUP] = CellOf(reference);
  return score;
}

TEST(SibtestStatistics, MomentsGiveTheMeanAndTheSampleVariance) {
  Moments moments;
  for (const double x : {1.0, 2.0, 4.0}) moments.Add(x);
  // Hand computation: mean 7/3, squares about it 16/9 + 1/9 + 25/9 = 42/9, over n - 1 = 2.
  EXPECT_DOUBLE_EQ(*moments.Mean(), 7.0 / 3.0);
  EXPECT_DOUBLE_EQ(*moments.Variance(), 42.0 / 18.0);
  Moments one;
  one.Add(3.0);
  EXPECT_FALSE(one.Variance());
  EXPECT_FALSE(Moments{}.Mean());
}

TEST(SibtestStatistics, CoefficientAlphaOfItemVariancesAndTheirSum) {
  // Three items of variance 1 whose sum has variance 6: 3/2 (1 - 3/6) = 0.75.
  EXPECT_DOUBLE_EQ(*CoefficientAlpha(3, 3.0, 6.0), 0.75);
  // Uncorrelated items: the sum's variance is the sum of theirs, alpha 0.
  EXPECT_DOUBLE_EQ(*CoefficientAlpha(4, 2.0, 2.0), 0.0);
  EXPECT_FALSE(CoefficientAlpha(1, 1.0, 1.0));
  EXPECT_FALSE(CoefficientAlpha(5, 0.0, 0.0));
}

TEST(SibtestStatistics, UsedScoresNeedCasesOfEachGroupVaryingScoresAndAnInnerScore) {
  const Cell varying{6, 0.5, 0.3};
  struct Case {
    const char* what;
    Cell focal;
    Cell reference;
    bool used;
  };
  const std::vector<Case> cases{
      {"6 cases of each group, more than 5", varying, varying, true},
      {"5 focal cases are not more than 5", {5, 0.5, 0.3}, varying, false},
      {"5 reference cases are not more than 5", varying, {5, 0.5, 0.3}, false},
      {"no variation among the focal cases", {6, 1.0, 0.0}, varying, false},
      {"no variation among the reference cases", varying, {6, 0.0, 0.0}, false},
  };
  for (const Case& c : cases) {
    std::vector<SibtestScore> scores{ScoreOf(0, varying, varying), ScoreOf(1, c.focal, c.reference),
                                     ScoreOf(2, varying, varying)};
    MarkUsedScores(scores, 5);
    EXPECT_EQ(scores[1].Used, c.used) << c.what;
    EXPECT_FALSE(scores[0].Used) << "the lowest score";
    EXPECT_FALSE(scores[2].Used) << "the highest score";
  }
  // With no minimum a single case is too few: it cannot vary.
  std::vector<SibtestScore> scores{ScoreOf(0, varying, varying), ScoreOf(1, {1, 1.0, 0.0}, varying),
                                   ScoreOf(2, varying, varying)};
  MarkUsedScores(scores, 0);
  EXPECT_FALSE(scores[1].Used);
}

TEST(SibtestStatistics, WeightsAreTheShareOfTheUsedScoresCases) {
  const Cell varying{10, 0.5, 0.3};
  std::vector<SibtestScore> scores{ScoreOf(0, varying, varying), ScoreOf(1, {10, 0.5, 0.3}, {30, 0.5, 0.3}),
                                   ScoreOf(2, {30, 0.5, 0.3}, {30, 0.5, 0.3}), ScoreOf(3, varying, varying)};
  MarkUsedScores(scores, 5);
  WeighUsedScores(scores, SibtestWeights::Total);
  // Scores 1 and 2 are used, with 40 and 60 cases.
  EXPECT_DOUBLE_EQ(scores[0].Weight, 0.0);
  EXPECT_DOUBLE_EQ(scores[1].Weight, 0.4);
  EXPECT_DOUBLE_EQ(scores[2].Weight, 0.6);
  WeighUsedScores(scores, SibtestWeights::Focal);
  // The focal group's 10 and 30 cases.
  EXPECT_DOUBLE_EQ(scores[1].Weight, 0.25);
  EXPECT_DOUBLE_EQ(scores[2].Weight, 0.75);
}

TEST(SibtestStatistics, KelleyTrueScoreRegressesTowardTheGroupMean) {
  // (mean + alpha (k - mean)) / n = (10 + 0.8 (15 - 10)) / 20 = 0.7.
  EXPECT_DOUBLE_EQ(KelleyTrueScore({100, 10.0, 0.8}, 15.0, 20), 0.7);
}

TEST(SibtestStatistics, RegressionSlopeTakesTheNearestScoresThatHoldCasesOfTheGroup) {
  // Focal means at scores 1..5; "-" marks a score without a focal case (the
  // reference group has cases at every score). With alpha 1, mean 0 and one
  // item V_g(k) = k, so the slope is a change of the mean over a change of k.
  const auto table = [](const std::vector<std::int64_t>& cases, const std::vector<double>& means) {
    std::vector<SibtestScore> scores;
    for (std::size_t k = 0; k < cases.size(); ++k) {
      scores.push_back(ScoreOf(static_cast<std::int32_t>(k + 1), {cases[k], means[k], 0.2}, {10, 0.5, 0.2}));
    }
    return scores;
  };
  const GroupMatching unit{100, 0.0, 1.0};
  struct Case {
    const char* what;
    std::vector<std::int64_t> cases;
    std::size_t at;
    double slope;  // by hand
  };
  const std::vector<double> means{0.1, 0.2, 0.4, 0.7, 0.9};
  const std::vector<Case> cases{
      {"both neighbours: (0.7 - 0.2) / (4 - 2)", {5, 5, 5, 5, 5}, 2, 0.25},
      {"score 2 empty: from score 1, (0.7 - 0.1) / (4 - 1)", {5, 0, 5, 5, 5}, 2, 0.2},
      {"scores 4 and 5 empty: score 3 and below, (0.4 - 0.2) / (3 - 2)", {5, 5, 5, 0, 0}, 2, 0.2},
      {"scores 1 and 2 empty: score 3 and above, (0.7 - 0.4) / (4 - 3)", {0, 0, 5, 5, 5}, 2, 0.3},
      {"only score 3 holds focal cases", {0, 0, 5, 0, 0}, 2, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(RegressionSlope(table(c.cases, means), c.at, FOCAL_GROUP, unit, 1), c.slope, 1e-15) << c.what;
  }
  // On the V scale: alpha 0.5, mean 2 and 2 items make V change by 0.25 a
  // score, so the slope of the first case is 0.25 / 0.25 = 1.
  EXPECT_NEAR(RegressionSlope(table({5, 5, 5, 5, 5}, means), 2, FOCAL_GROUP, {100, 2.0, 0.5}, 2), 1.0, 1e-15);
}

TEST(SibtestStatistics, CorrectionBetaAndStandardErrorByHand) {
  // Three used scores 1..3 between two unused ones; both groups alpha 1 and
  // one item, so V_g(k) = k for both, V(k) = V_g(k) and no correction:
  // Y*_g = Ybar_g. beta = 0.25 (0.6 - 0.4) + 0.5 (0.7 - 0.6) + 0.25 (0.8 - 0.9)
  // = 0.05 + 0.05 - 0.025 = 0.075; SE^2 = sum p^2 (0.2 / n_F + 0.2 / n_R) =
  // 0.0625 * 0.04 + 0.25 * 0.02 + 0.0625 * 0.04 = 0.01.
  std::vector<SibtestScore> scores{
      ScoreOf(0, {10, 0.1, 0.2}, {10, 0.2, 0.2}), ScoreOf(1, {10, 0.4, 0.2}, {10, 0.6, 0.2}),
      ScoreOf(2, {20, 0.6, 0.2}, {20, 0.7, 0.2}), ScoreOf(3, {10, 0.9, 0.2}, {10, 0.8, 0.2}),
      ScoreOf(4, {10, 1.0, 0.0}, {10, 1.0, 0.0})};
  MarkUsedScores(scores, 5);
  WeighUsedScores(scores, SibtestWeights::Total);
  CorrectUsedScores(scores, {GroupMatching{60, 0.0, 1.0}, GroupMatching{60, 0.0, 1.0}}, 1);
  EXPECT_NEAR(*scores[1].Corrected[REFERENCE_GROUP], 0.6, 1e-15);
  EXPECT_NEAR(scores[3].Difference, -0.1, 1e-15);
  EXPECT_EQ(scores[0].Difference, 0.0);
  const UniformSibtest uniform = UniformStatistic(scores);
  EXPECT_NEAR(uniform.Beta, 0.075, 1e-15);
  EXPECT_NEAR(uniform.Se, 0.1, 1e-15);

  // Different impact: the focal group's V_F(k) = (1 + 0.5 (k - 1)) / 1 and
  // the reference group's V_R(k) = k give V(2) = (1.5 + 2) / 2 = 1.75. The
  // focal slope at score 2 is (0.9 - 0.4) / (V_F(3) - V_F(1)) = 0.5 / 1, so
  // Y*_F(2) = 0.6 + 0.5 (1.75 - 1.5) = 0.725; the reference slope is
  // (0.8 - 0.6) / (3 - 1) = 0.1, Y*_R(2) = 0.7 + 0.1 (1.75 - 2) = 0.675.
  CorrectUsedScores(scores, {GroupMatching{60, 1.0, 0.5}, GroupMatching{60, 0.0, 1.0}}, 1);
  EXPECT_NEAR(*scores[2].Corrected[FOCAL_GROUP], 0.725, 1e-15);
  EXPECT_NEAR(*scores[2].Corrected[REFERENCE_GROUP], 0.675, 1e-15);
  EXPECT_NEAR(scores[2].Difference, -0.05, 1e-15);
}

// A table of used scores 1..n - 2 whose differences and weights are given,
// both groups with `cases` cases at every score.
std::vector<SibtestScore> DifferenceTable(const std::vector<double>& differences, std::int64_t cases) {
  std::vector<SibtestScore> scores;
  for (std::size_t k = 0; k < differences.size(); ++k) {
    SibtestScore score = ScoreOf(static_cast<std::int32_t>(k), {cases, 0.5, 0.25}, {cases, 0.5, 0.25});
    score.Used = k > 0 && k + 1 < differences.size();
    score.Difference = score.Used ? differences[k] : 0.0;
    scores.push_back(score);
  }
  double used = 0.0;
  for (const SibtestScore& score : scores) used += score.Used ? 1.0 : 0.0;
  for (SibtestScore& score : scores) score.Weight = score.Used ? 1.0 / used : 0.0;
  return scores;
}

TEST(SibtestStatistics, CrossingLineIsTheWeightedLeastSquaresLineOfTheDifferences) {
  // Scores 0..4 with d = 0, 0.2, 0, -0.2, 0 (0 at the unused ends), equal
  // weights: mean score 2, mean d 0, slope sum (k - 2) d / sum (k - 2)^2 =
  // (-0.2 - 0.2) / 10 = -0.04, crossing at 2.
  const std::vector<SibtestScore> scores = DifferenceTable({0.0, 0.2, 0.0, -0.2, 0.0}, 10);
  const CrossingLine line = FitCrossingLine(scores, DifferencesOf(scores), 100);
  ASSERT_TRUE(line.Fitted);
  EXPECT_NEAR(line.Slope, -0.04, 1e-15);
  EXPECT_NEAR(line.Intercept, 0.08, 1e-15);
  ASSERT_TRUE(line.Crossing);
  EXPECT_NEAR(*line.Crossing, 2.0, 1e-14);

  // Score 4 leaves the fit where the larger group holds at most 1 % of the
  // cases (1 of 100); the weights are max(n_R, n_F). Fitted: k = 0..3 with
  // w = 10, 10, 10, 30 and d = 0, 0.2, 0, -0.2: mean k = 120 / 60 = 2, mean
  // d = -4 / 60; Sxx = 40 + 10 + 0 + 30 = 80, Sxy = sum w (k - 2) d =
  // -2 - 6 = -8; slope -0.1, crossing 2 - (-1 / 15) / (-0.1) = 4 / 3.
  std::vector<SibtestScore> weighted = DifferenceTable({0.0, 0.2, 0.0, -0.2, 0.0}, 10);
  weighted[4].Groups[FOCAL_GROUP] = CellOf({1, 0.0, 0.0});
  weighted[4].Groups[REFERENCE_GROUP] = CellOf({1, 0.0, 0.0});
  weighted[3].Groups[REFERENCE_GROUP] = CellOf({30, 0.5, 0.25});
  const CrossingLine fitted = FitCrossingLine(weighted, DifferencesOf(weighted), 100);
  EXPECT_EQ(fitted.FirstScore, 0);
  EXPECT_EQ(fitted.LastScore, 3);
  EXPECT_NEAR(fitted.Slope, -0.1, 1e-15);
  EXPECT_NEAR(*fitted.Crossing, 4.0 / 3.0, 1e-14);
  // A group without a case at a score leaves it out too.
  weighted[4].Groups[FOCAL_GROUP] = CellOf({0, 0.0, 0.0});
  weighted[4].Groups[REFERENCE_GROUP] = CellOf({50, 0.0, 0.0});
  EXPECT_EQ(FitCrossingLine(weighted, DifferencesOf(weighted), 100).LastScore, 3);

  const std::vector<SibtestScore> flat = DifferenceTable({0.0, 0.1, 0.1, 0.1, 0.0}, 10);
  std::vector<double> level(flat.size(), 0.1);
  const CrossingLine without_crossing = FitCrossingLine(flat, level, 100);
  EXPECT_TRUE(without_crossing.Fitted);
  EXPECT_FALSE(without_crossing.Crossing);
}

TEST(SibtestStatistics, CrossingSibtestSumsTheSidesOfTheCrossing) {
  // Used scores 1..4, each p 0.25, d = 0.2, 0.1, -0.1, -0.3; a crossing at
  // 2.5 puts 1 and 2 below. Below: 0.075, above: -0.1; beta_cross =
  // |0.075 + 0.1| = 0.175. Each score's sampling variance 0.25/10 + 0.25/10 =
  // 0.05, so each side's SE^2 = 2 * 0.0625 * 0.05 = 0.00625.
  const std::vector<SibtestScore> scores = DifferenceTable({0.0, 0.2, 0.1, -0.1, -0.3, 0.0}, 10);
  const CrossingSibtest crossing = CrossingStatistic(scores, 2.5);
  EXPECT_NEAR(crossing.Beta, 0.175, 1e-15);
  EXPECT_EQ(crossing.DegreesOfFreedom, 2);
  EXPECT_NEAR(crossing.ChiSquare, (0.075 * 0.075 + 0.1 * 0.1) / 0.00625, 1e-12);
  EXPECT_NEAR(SignedCrossingBeta(scores, DifferencesOf(scores), 2.5), 0.175, 1e-15);

  // A score equal to the crossing is below it: at 2 as at 2.5, while at
  // 1.9 score 2 is above, |0.05 - 0.25 (0.1 - 0.1 - 0.3)| = 0.125. Beyond
  // every used score, or without a crossing, everything is on one side with 1 df.
  EXPECT_NEAR(CrossingStatistic(scores, 2.0).Beta, 0.175, 1e-15);
  EXPECT_NEAR(CrossingStatistic(scores, 1.9).Beta, 0.125, 1e-15);
  for (const std::optional<double> crossing : {std::optional<double>(9.0), std::optional<double>()}) {
    const CrossingSibtest one_side = CrossingStatistic(scores, crossing);
    EXPECT_EQ(one_side.DegreesOfFreedom, 1);
    EXPECT_NEAR(one_side.Beta, std::fabs(UniformStatistic(scores).Beta), 1e-15);
  }
}

TEST(SibtestStatistics, RandomizationPMatchesTheShareOfEverySignPattern) {
  // Seven scores, five of them used: 2^7 sign patterns, each as likely, give
  // the exact randomization p; 20,000 random flips must come within 4 of
  // their standard errors (at most 0.0036) of it.
  const std::vector<SibtestScore> scores = DifferenceTable({0.0, 0.15, 0.1, -0.02, -0.12, -0.2, 0.0}, 20);
  const std::vector<double> differences = DifferencesOf(scores);
  const double observed = SignedCrossingBeta(scores, differences, FitCrossingLine(scores, differences, 280).Crossing);
  std::int64_t at_least = 0;
  for (std::uint32_t pattern = 0; pattern < 128; ++pattern) {
    std::vector<double> flipped = differences;
    for (std::size_t k = 0; k < flipped.size(); ++k) {
      if ((pattern >> k) & 1u) flipped[k] = -flipped[k];
    }
    const CrossingLine line = FitCrossingLine(scores, flipped, 280);
    if (std::fabs(SignedCrossingBeta(scores, flipped, line.Crossing)) >= std::fabs(observed)) ++at_least;
  }
  const double exact = static_cast<double>(at_least) / 128.0;
  ASSERT_GT(exact, 0.05);
  ASSERT_LT(exact, 0.95);
  const std::int64_t flips = 20000;
  const double p = static_cast<double>(FlipsAtLeast(scores, 280, observed, 7, 3, 0, flips)) / flips;
  EXPECT_NEAR(p, exact, 4.0 * std::sqrt(exact * (1.0 - exact) / flips));
  // Flips are counted the same in any split of their range.
  EXPECT_EQ(FlipsAtLeast(scores, 280, observed, 7, 3, 0, 300),
            FlipsAtLeast(scores, 280, observed, 7, 3, 0, 123) + FlipsAtLeast(scores, 280, observed, 7, 3, 123, 300));
}

}  // namespace
}  // namespace quarn
