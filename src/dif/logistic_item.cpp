/*
 * Turns one item's stratum tables into its complete logistic regression statistics. The tables
 * become cells, the three nested models are fitted to the same cells, and each comparison then
 * reads its tests from a pair of those fits. An item without responses, or with only one kind of
 * response, returns before any fit. A fit that does not converge leaves the results that depend on
 * it at their defaults, so the other results of the item still stand.
 */
#include "dif/logistic_item.h"

#include <cmath>

#include "dif/pseudo_r_squared.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

constexpr int kR2Decimals = 6;
constexpr int kCoefficientDecimals = 4;
// M2's parameters are the first three of M3's, so this index holds in both models, while
// kInteraction exists in M3 alone.
constexpr std::size_t kGroup = 2;        // bG in b0, bS, bG, bSG
constexpr std::size_t kInteraction = 3;  // bSG

// The same cast as in LogisticItemStatistics::Of, so a comparison is read back from the slot it
// was written to.
std::size_t IndexOf(LogisticComparison comparison) {
  return static_cast<std::size_t>(comparison);
}
std::size_t IndexOf(NestedModel model) {
  return static_cast<std::size_t>(model);
}

// b' V^-1 b for the coefficients at `indices` of a converged fit (one or two).
double WaldStatistic(const ModelFit& fit, const std::vector<std::size_t>& indices) {
  // A single coefficient needs no matrix inverse: b = 0.5 with variance 0.04 gives 0.25 / 0.04 =
  // 6.25.
  if (indices.size() == 1) {
    const std::size_t j = indices[0];
    return fit.Parameters[j] * fit.Parameters[j] / fit.CovarianceOf(j, j);
  }
  // The covariance block is symmetric, so its inverse is written out directly. With x = 1, y = 2,
  // a = 2, b = 1 and d = 3 the statistic is (3 - 4 + 8) / (6 - 1) = 1.4.
  const std::size_t i = indices[0];
  const std::size_t j = indices[1];
  const double a = fit.CovarianceOf(i, i);
  const double b = fit.CovarianceOf(i, j);
  const double d = fit.CovarianceOf(j, j);
  const double x = fit.Parameters[i];
  const double y = fit.Parameters[j];
  // [x y] [[a b] [b d]]^-1 [x y]'
  return (d * x * x - 2.0 * b * x * y + a * y * y) / (a * d - b * b);
}

// The Wald test of the coefficients that a comparison adds: bG of M2
// (uniform), bSG of M3 (non-uniform), bG and bSG of M3 (both).
std::optional<double> WaldOf(LogisticComparison comparison, const std::array<ModelFit, 3>& fits) {
  // The tested coefficients are all in the larger model, so the smaller one's convergence does not
  // matter here.
  const ModelFit& fit = fits[IndexOf(ComparedModels(comparison).second)];
  if (!fit.Converged()) return std::nullopt;
  switch (comparison) {
    case LogisticComparison::Uniform: return WaldStatistic(fit, {kGroup});
    case LogisticComparison::NonUniform: return WaldStatistic(fit, {kInteraction});
    case LogisticComparison::Both: return WaldStatistic(fit, {kGroup, kInteraction});
  }
  return std::nullopt;
}

// Gives up to two cells per stratum, reference before focal. A group without members in a stratum
// gets no cell, which keeps Trials at 1 or more as FitLogistic requires. A stratum numbered 5 with
// 8 ones among 10 reference members and no focal members yields the single cell {5, 0, 8, 10}.
std::vector<BinaryCell> CellsOf(const DichotomousCounts& counts) {
  std::vector<BinaryCell> cells;
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    const StratumMargins m = MarginsOf(counts, slot);
    const double score = static_cast<double>(counts.StratumNumber(slot));
    if (m.ReferenceTotal() > 0) {
      cells.push_back({score, 0.0, static_cast<double>(m.A), static_cast<double>(m.ReferenceTotal())});
    }
    if (m.FocalTotal() > 0)
      cells.push_back({score, 1.0, static_cast<double>(m.C), static_cast<double>(m.FocalTotal())});
  }
  return cells;
}

Result Coefficient(double value) {
  return RoundedStatistic(value, kCoefficientDecimals);
}

}  // namespace

// Both bounds belong to the lower class, and the comparisons use unrounded values. With p = 0.01,
// alpha = 0.05 and a change of 0.2, the bounds 0.13 and 0.26 give B, while 0.035 and 0.07 give C.
// With p = 0.05 the class is A whatever the change, since p must lie strictly below alpha.
std::string EffectSizeClass(const Result& r2_change, const Result& lr_p, double alpha, double b_above, double c_above) {
  if (r2_change.IsMissing() || lr_p.IsMissing()) return ".";
  const double r2 = r2_change.UnroundedValue();
  if (!(lr_p.UnroundedValue() < alpha) || r2 <= b_above) return "A";
  return r2 <= c_above ? "B" : "C";
}

std::optional<double> FittedProbability(const LogisticItemStatistics& statistics, double score, double group) {
  // ComputeLogisticItem fills FullModel after M3 converges and not otherwise, so an empty vector
  // stands for no curve.
  if (statistics.FullModel.empty()) return std::nullopt;
  const std::vector<double>& b = statistics.FullModel;
  return Logistic(b[0] + b[1] * score + b[kGroup] * group + b[kInteraction] * score * group);
}

// The returned reference points into `statistics`, which must outlive its use.
const ChiSquareCells& ChosenTest(const LogisticItemStatistics& statistics, const LogisticOptions& options) {
  const ComparisonStatistics& comparison = statistics.Of(options.Comparison);
  return options.Test == LogisticTest::Wald ? comparison.Wald : comparison.Lr;
}

LogisticItemStatistics ComputeLogisticItem(const DichotomousCounts& counts, const LogisticOptions& options,
                                           double alpha) {
  LogisticItemStatistics statistics;
  double ones = 0.0;
  std::vector<std::int64_t> reference;
  std::vector<std::int64_t> focal;
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    const StratumMargins m = MarginsOf(counts, slot);
    reference.push_back(m.ReferenceTotal());
    focal.push_back(m.FocalTotal());
    statistics.NReference += m.ReferenceTotal();
    statistics.NFocal += m.FocalTotal();
    ones += static_cast<double>(m.Correct());
  }
  // Set ahead of the early returns, so that degenerate items report their stratum members too. The
  // two vectors are moved from and must not be read after this.
  statistics.Members = MembersFrom(counts.MinStratum, std::move(reference), std::move(focal));
  const double n = static_cast<double>(statistics.NReference + statistics.NFocal);
  statistics.Degeneracy = ItemDegeneracy::None;
  if (n == 0.0) {
    statistics.Degeneracy = ItemDegeneracy::NoResponses;
    return statistics;
  }
  // Past this point both ones and n - ones are above 0, which the logarithms of the null
  // likelihood need.
  if (ones == 0.0 || ones == n) {
    statistics.Degeneracy = ItemDegeneracy::Constant;
    statistics.ConstantResponse = ones == 0.0 ? 0.0f : 1.0f;
    return statistics;
  }

  const std::vector<BinaryCell> cells = CellsOf(counts);
  std::array<ModelFit, 3> fits;
  for (const NestedModel model : kNestedModels) {
    fits[IndexOf(model)] = FitLogistic(cells, model);
    statistics.Fits[IndexOf(model)] = fits[IndexOf(model)].Outcome;
  }
  // The null model's maximum: the proportion of 1s.
  const double null_likelihood = ones * std::log(ones / n) + (n - ones) * std::log((n - ones) / n);
  for (const LogisticComparison comparison : kLogisticComparisons) {
    ComparisonStatistics& c = statistics.Comparisons[IndexOf(comparison)];
    const double df = DegreesOfFreedomOf(comparison);
    // Stands before the convergence check on purpose: the Wald test needs the larger fit alone, so
    // it can exist where the likelihood ratio and the R^2 change cannot.
    c.Wald = ChiSquareTest(WaldOf(comparison, fits), df);
    const auto [smaller, larger] = ComparedModels(comparison);
    if (!fits[IndexOf(smaller)].Converged() || !fits[IndexOf(larger)].Converged()) continue;
    const NestedLikelihoods likelihoods{null_likelihood, fits[IndexOf(smaller)].LogLikelihood,
                                        fits[IndexOf(larger)].LogLikelihood, n};
    c.Lr = ChiSquareTest(LikelihoodRatio(likelihoods), df);
    c.R2Change = RoundedStatistic(NagelkerkeChange(likelihoods), kR2Decimals);
  }
  const ComparisonStatistics& both = statistics.Of(LogisticComparison::Both);
  // The classes rest on the comparison of M1 with M3 and its LR test, whatever test and comparison
  // the options choose for the flag.
  statistics.ZumboThomas = EffectSizeClass(both.R2Change, both.Lr.P, alpha, kZumboThomasB, kZumboThomasC);
  statistics.JodoinGierl = EffectSizeClass(both.R2Change, both.Lr.P, alpha, kJodoinGierlB, kJodoinGierlC);
  const ModelFit& full = fits[IndexOf(NestedModel::WithInteraction)];
  if (full.Converged()) {
    statistics.BGroup = Coefficient(full.Parameters[kGroup]);
    statistics.BGroupSe = Coefficient(std::sqrt(full.CovarianceOf(kGroup, kGroup)));
    statistics.BInteraction = Coefficient(full.Parameters[kInteraction]);
    statistics.BInteractionSe = Coefficient(std::sqrt(full.CovarianceOf(kInteraction, kInteraction)));
    statistics.FullModel = full.Parameters;
  }
  const ChiSquareCells& chosen = ChosenTest(statistics, options);
  // The flag uses the unrounded p, so a p that prints like alpha can fall on either side; a p
  // equal to alpha is "OK". A missing p leaves the default ".".
  if (!chosen.P.IsMissing()) statistics.Flag = chosen.P.UnroundedValue() < alpha ? "Flag" : "OK";
  return statistics;
}

}  // namespace quarn
