#include "dif/sibtest_statistics.h"

#include <algorithm>
#include <cmath>

#include "analysis/strata.h"

namespace quarn {

namespace {

// The share of the item's cases that the larger group must hold at a score
// for the score to enter the crossing line.
constexpr double kCrossingFitShare = 0.01;

// s2_F(k) / n_F(k) + s2_R(k) / n_R(k) at a used score.
double SamplingVariance(const SibtestScore& score) {
  const ScoreGroupCell& focal = score.Groups[FOCAL_GROUP];
  const ScoreGroupCell& reference = score.Groups[REFERENCE_GROUP];
  return *focal.Variance / static_cast<double>(focal.Cases) +
         *reference.Variance / static_cast<double>(reference.Cases);
}

}  // namespace

std::optional<double> Moments::Mean() const {
  if (Count == 0) return std::nullopt;
  return Sum / static_cast<double>(Count);
}

std::optional<double> Moments::Variance() const {
  if (Count < 2) return std::nullopt;
  const double n = static_cast<double>(Count);
  return (SquareSum - Sum * Sum / n) / (n - 1.0);
}

ScoreGroupCell ScoreGroupCell::Of(const Moments& item_scores) {
  return {item_scores.Count, item_scores.Mean(), item_scores.Variance()};
}

std::int64_t SibtestScore::Cases() const { return Groups[FOCAL_GROUP].Cases + Groups[REFERENCE_GROUP].Cases; }

std::optional<double> CoefficientAlpha(std::size_t items, double item_variance_sum, double score_variance) {
  if (items < 2 || !(score_variance > 0.0)) return std::nullopt;
  const double n = static_cast<double>(items);
  return n / (n - 1.0) * (1.0 - item_variance_sum / score_variance);
}

void MarkUsedScores(std::vector<SibtestScore>& scores, std::int64_t min_cases) {
  for (std::size_t k = 0; k < scores.size(); ++k) {
    const ScoreGroupCell& focal = scores[k].Groups[FOCAL_GROUP];
    const ScoreGroupCell& reference = scores[k].Groups[REFERENCE_GROUP];
    const bool inner = k > 0 && k + 1 < scores.size();
    scores[k].Used = inner && focal.Cases > min_cases && reference.Cases > min_cases && focal.Varies() &&
                     reference.Varies();
  }
}

void WeighUsedScores(std::vector<SibtestScore>& scores, SibtestWeights weights) {
  const auto mass = [weights](const SibtestScore& score) {
    return weights == SibtestWeights::Focal ? score.Groups[FOCAL_GROUP].Cases : score.Cases();
  };
  std::int64_t used_mass = 0;
  for (const SibtestScore& score : scores) {
    if (score.Used) used_mass += mass(score);
  }
  for (SibtestScore& score : scores) {
    score.Weight = score.Used ? static_cast<double>(mass(score)) / static_cast<double>(used_mass) : 0.0;
  }
}

double KelleyTrueScore(const GroupMatching& group, double score, std::size_t items) {
  return (group.MeanScore + *group.Alpha * (score - group.MeanScore)) / static_cast<double>(items);
}

double RegressionSlope(const std::vector<SibtestScore>& scores, std::size_t at, std::int32_t group,
                       const GroupMatching& matching, std::size_t items) {
  const auto holds_cases = [&](std::size_t k) { return scores[k].Groups[group].Cases > 0; };
  std::size_t lower = at;
  for (std::size_t k = at; k-- > 0;) {
    if (holds_cases(k)) {
      lower = k;
      break;
    }
  }
  std::size_t upper = at;
  for (std::size_t k = at + 1; k < scores.size(); ++k) {
    if (holds_cases(k)) {
      upper = k;
      break;
    }
  }
  if (lower == upper) return 0.0;
  const auto ybar = [&](std::size_t k) { return *scores[k].Groups[group].Mean; };
  const auto v = [&](std::size_t k) {
    return KelleyTrueScore(matching, static_cast<double>(scores[k].Score), items);
  };
  return (ybar(upper) - ybar(lower)) / (v(upper) - v(lower));
}

void CorrectUsedScores(std::vector<SibtestScore>& scores, const std::array<GroupMatching, 2>& groups,
                       std::size_t items) {
  for (std::size_t k = 0; k < scores.size(); ++k) {
    SibtestScore& score = scores[k];
    score.Corrected = {};
    score.Difference = 0.0;
    if (!score.Used) continue;
    const double at = static_cast<double>(score.Score);
    const double v_focal = KelleyTrueScore(groups[FOCAL_GROUP], at, items);
    const double v_reference = KelleyTrueScore(groups[REFERENCE_GROUP], at, items);
    const double v = (v_focal + v_reference) / 2.0;
    for (const std::int32_t group : {FOCAL_GROUP, REFERENCE_GROUP}) {
      const double v_group = group == FOCAL_GROUP ? v_focal : v_reference;
      const double slope = RegressionSlope(scores, k, group, groups[group], items);
      score.Corrected[group] = *score.Groups[group].Mean + slope * (v - v_group);
    }
    score.Difference = *score.Corrected[REFERENCE_GROUP] - *score.Corrected[FOCAL_GROUP];
  }
}

UniformSibtest UniformStatistic(const std::vector<SibtestScore>& scores) {
  double beta = 0.0;
  double variance = 0.0;
  for (const SibtestScore& score : scores) {
    if (!score.Used) continue;
    beta += score.Weight * score.Difference;
    variance += score.Weight * score.Weight * SamplingVariance(score);
  }
  return {beta, std::sqrt(variance)};
}

CrossingLine FitCrossingLine(const std::vector<SibtestScore>& scores, std::span<const double> differences,
                             std::int64_t item_cases) {
  std::vector<std::size_t> fitted;
  for (std::size_t k = 0; k < scores.size(); ++k) {
    const std::int64_t focal = scores[k].Groups[FOCAL_GROUP].Cases;
    const std::int64_t reference = scores[k].Groups[REFERENCE_GROUP].Cases;
    const double larger = static_cast<double>(std::max(focal, reference));
    if (focal > 0 && reference > 0 && larger / static_cast<double>(item_cases) > kCrossingFitShare) {
      fitted.push_back(k);
    }
  }
  CrossingLine line;
  if (fitted.size() < 2) return line;
  double weight_sum = 0.0;
  double weighted_score = 0.0;
  double weighted_difference = 0.0;
  for (const std::size_t k : fitted) {
    const double w = static_cast<double>(std::max(scores[k].Groups[FOCAL_GROUP].Cases,
                                                  scores[k].Groups[REFERENCE_GROUP].Cases));
    weight_sum += w;
    weighted_score += w * static_cast<double>(scores[k].Score);
    weighted_difference += w * differences[k];
  }
  const double mean_score = weighted_score / weight_sum;
  const double mean_difference = weighted_difference / weight_sum;
  double sxx = 0.0;
  double sxy = 0.0;
  for (const std::size_t k : fitted) {
    const double w = static_cast<double>(std::max(scores[k].Groups[FOCAL_GROUP].Cases,
                                                  scores[k].Groups[REFERENCE_GROUP].Cases));
    const double centred = static_cast<double>(scores[k].Score) - mean_score;
    sxx += w * centred * centred;
    sxy += w * centred * (differences[k] - mean_difference);
  }
  line.Fitted = true;
  line.Slope = sxy / sxx;
  line.Intercept = mean_difference - line.Slope * mean_score;
  if (line.Slope != 0.0) line.Crossing = mean_score - mean_difference / line.Slope;
  line.FirstScore = scores[fitted.front()].Score;
  line.LastScore = scores[fitted.back()].Score;
  return line;
}

namespace {

bool AtOrBelow(const SibtestScore& score, const std::optional<double>& crossing) {
  return !crossing || static_cast<double>(score.Score) <= *crossing;
}

}  // namespace

double SignedCrossingBeta(const std::vector<SibtestScore>& scores, std::span<const double> differences,
                          const std::optional<double>& crossing) {
  double below = 0.0;
  double above = 0.0;
  for (std::size_t k = 0; k < scores.size(); ++k) {
    if (!scores[k].Used) continue;
    (AtOrBelow(scores[k], crossing) ? below : above) += scores[k].Weight * differences[k];
  }
  return below - above;
}

CrossingSibtest CrossingStatistic(const std::vector<SibtestScore>& scores, const std::optional<double>& crossing) {
  std::array<double, 2> beta{};
  std::array<double, 2> variance{};
  for (const SibtestScore& score : scores) {
    if (!score.Used) continue;
    const std::size_t side = AtOrBelow(score, crossing) ? 0 : 1;
    beta[side] += score.Weight * score.Difference;
    variance[side] += score.Weight * score.Weight * SamplingVariance(score);
  }
  CrossingSibtest result;
  result.Beta = std::fabs(beta[0] - beta[1]);
  for (std::size_t side = 0; side < 2; ++side) {
    const double se = std::sqrt(variance[side]);
    if (se == 0.0) continue;
    result.ChiSquare += (beta[side] / se) * (beta[side] / se);
    ++result.DegreesOfFreedom;
  }
  return result;
}

std::vector<double> DifferencesOf(const std::vector<SibtestScore>& scores) {
  std::vector<double> differences;
  differences.reserve(scores.size());
  for (const SibtestScore& score : scores) differences.push_back(score.Difference);
  return differences;
}

}  // namespace quarn
