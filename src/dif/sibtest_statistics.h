#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/sibtest_options.h"

namespace quarn {

// The count, sum and sum of squares of some values, from which their mean
// and variance follow.
struct Moments {
  std::int64_t Count = 0;
  double Sum = 0.0;
  double SquareSum = 0.0;

  void Add(double x) {
    ++Count;
    Sum += x;
    SquareSum += x * x;
  }
  // None without a value.
  std::optional<double> Mean() const;
  // The sample variance, with n - 1; none for fewer than two values.
  std::optional<double> Variance() const;
};

// What one group's cases hold at one matching score k: n_g(k), and the mean
// Ybar_g(k) and variance s2_g(k) of the studied item's score.
struct ScoreGroupCell {
  std::int64_t Cases = 0;
  std::optional<double> Mean;      // none without a case
  std::optional<double> Variance;  // with n - 1; none for fewer than two cases

  static ScoreGroupCell Of(const Moments& item_scores);
  bool Varies() const { return Variance && *Variance > 0.0; }
};

// One observed matching score of a studied item and what SIBTEST makes of
// it. The groups are indexed by their group codes, FOCAL_GROUP and
// REFERENCE_GROUP.
struct SibtestScore {
  std::int32_t Score = 0;
  std::array<ScoreGroupCell, 2> Groups;
  bool Used = false;
  double Weight = 0.0;                             // p_k; 0 where the score is not used
  std::array<std::optional<double>, 2> Corrected;  // Y*_g(k), at the used scores
  double Difference = 0.0;                         // Y*_R(k) - Y*_F(k); 0 where the score is not used

  std::int64_t Cases() const;
};

// What one group's cases hold of the matching score: their number, their
// mean matching score and coefficient alpha of the matching items.
struct GroupMatching {
  std::int64_t Cases = 0;
  double MeanScore = 0.0;
  std::optional<double> Alpha;
};

// Coefficient alpha of n items, n / (n - 1) (1 - sum of the item variances
// / the variance of their sum); none for fewer than two items or a sum
// without variance.
std::optional<double> CoefficientAlpha(std::size_t items, double item_variance_sum, double score_variance);

// Marks the scores SIBTEST uses: each group has more than `min_cases` cases
// there, the score is neither the lowest nor the highest observed one, and
// the item score varies within each group there.
void MarkUsedScores(std::vector<SibtestScore>& scores, std::int64_t min_cases);

// p_k = N(k) / N over the used scores, N(k) the cases of both groups at k
// (or of the focal group alone); 0 at the other scores.
void WeighUsedScores(std::vector<SibtestScore>& scores, SibtestWeights weights);

// Kelley's regressed true score of a group at matching score k, on the
// scale of one item: V_g(k) = (mean_g + alpha_g (k - mean_g)) / n.
double KelleyTrueScore(const GroupMatching& group, double score, std::size_t items);

// M_g(k), the slope of Ybar_g over V_g between the nearest scores either
// side of the one at `at` that hold cases of group g; between k and the
// nearest on one side where the other side has none; 0 where neither has.
double RegressionSlope(const std::vector<SibtestScore>& scores, std::size_t at, std::int32_t group,
                       const GroupMatching& matching, std::size_t items);

// The regression correction at every used score:
// Y*_g(k) = Ybar_g(k) + M_g(k) (V(k) - V_g(k)), V(k) the mean of the two
// groups' V_g(k); and the differences Y*_R(k) - Y*_F(k).
void CorrectUsedScores(std::vector<SibtestScore>& scores, const std::array<GroupMatching, 2>& groups,
                       std::size_t items);

// beta_uni = sum p_k (Y*_R(k) - Y*_F(k)) and its standard error
// sqrt(sum p_k^2 (s2_F(k) / n_F(k) + s2_R(k) / n_R(k))), over the used scores.
struct UniformSibtest {
  double Beta = 0.0;
  double Se = 0.0;
};
UniformSibtest UniformStatistic(const std::vector<SibtestScore>& scores);

// The weighted least-squares line of the differences d(k) on k over the
// scores where both groups have cases and max(n_R, n_F) / N > 0.01 (N the
// item's cases), weights max(n_R, n_F), with d(k) 0 at a score not used.
// The crossing score is where the line is 0; a flat line has none, and
// fewer than two scores give no line.
struct CrossingLine {
  bool Fitted = false;
  double Intercept = 0.0;
  double Slope = 0.0;
  std::optional<double> Crossing;
  std::int32_t FirstScore = 0;  // the range of the fitted scores
  std::int32_t LastScore = 0;
};
CrossingLine FitCrossingLine(const std::vector<SibtestScore>& scores, std::span<const double> differences,
                             std::int64_t item_cases);

// The signed beta_cross: the sum of p_k d(k) over the scores at or below
// the crossing minus the sum above it; every score is below where there is
// no crossing.
double SignedCrossingBeta(const std::vector<SibtestScore>& scores, std::span<const double> differences,
                          const std::optional<double>& crossing);

// |beta_cross| and its chi-square: the sum of (beta_side / se_side)^2 over
// the sides whose standard error is not 0, with that many degrees of freedom.
struct CrossingSibtest {
  double Beta = 0.0;
  double ChiSquare = 0.0;
  std::int32_t DegreesOfFreedom = 0;
};
CrossingSibtest CrossingStatistic(const std::vector<SibtestScore>& scores, const std::optional<double>& crossing);

// The differences d(k) of the score table, in its order.
std::vector<double> DifferencesOf(const std::vector<SibtestScore>& scores);

}  // namespace quarn
