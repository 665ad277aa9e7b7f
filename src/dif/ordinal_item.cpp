/*
 * Turns one item's counts by group, stratum and category into the statistics of three nested
 * models and their comparisons. Categories without a response are set aside first, since they
 * would leave a threshold with no finite estimate; what remains decides whether the item is fitted
 * at all, as a binary model or with proportional odds. The fits then feed the likelihood-ratio
 * tests, the pseudo R^2 changes, the change of the score coefficient and the flag, each left at
 * its default where a fit it needs did not converge. The full model's parameters are kept so that
 * mean scores can be computed later without refitting.
 */
#include "dif/ordinal_item.h"

#include <cmath>

#include "dif/logistic_fit.h"
#include "dif/ordinal_fit.h"
#include "dif/pseudo_r_squared.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

constexpr int kR2Decimals = 6;
constexpr int kBetaChangeDecimals = 4;

// The enum values serve as positions in the arrays of three, so reordering an enum changes which
// model or comparison an element belongs to; LrOf uses the same cast.
std::size_t IndexOf(NestedModel model) {
  return static_cast<std::size_t>(model);
}
std::size_t IndexOf(LogisticComparison comparison) {
  return static_cast<std::size_t>(comparison);
}

// The counts of one stratum and group over the used categories (their
// positions among the item's categories).
std::vector<double> CellCounts(const CategoryCounts& counts, std::int32_t group, std::size_t slot,
                               const std::vector<std::size_t>& used) {
  std::vector<double> cell;
  for (const std::size_t k : used) cell.push_back(static_cast<double>(counts.At(group, slot, k)));
  return cell;
}

struct ItemCells {
  std::vector<OrdinalCell> Ordinal;
  std::vector<BinaryCell> Binary;
};

// Makes a cell for each stratum and group that has a counted response; an empty one would add
// nothing to the likelihood. The positions in used ascend, so with two categories cell[1] is the
// count of the higher one: counts 3 and 5 give a binary cell of 5 out of 8.
ItemCells CellsOf(const CategoryCounts& counts, const std::vector<std::size_t>& used) {
  ItemCells cells;
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    const double score = static_cast<double>(counts.StratumNumber(slot));
    for (const std::int32_t group : {REFERENCE_GROUP, FOCAL_GROUP}) {
      std::vector<double> cell = CellCounts(counts, group, slot, used);
      double total = 0.0;
      for (const double count : cell) total += count;
      if (total == 0.0) continue;
      const double g = group == FOCAL_GROUP ? 1.0 : 0.0;
      if (used.size() == 2) cells.Binary.push_back({score, g, cell[1], total});
      // Moves the counts away, so it has to follow the binary cell, which reads cell[1].
      cells.Ordinal.push_back({score, g, std::move(cell)});
    }
  }
  return cells;
}

}  // namespace

std::optional<double> FittedMeanScore(const OrdinalItemStatistics& statistics, double score, double group) {
  if (statistics.FullModel.empty()) return std::nullopt;
  const std::vector<double>& p = statistics.FullModel;
  const std::vector<float>& categories = statistics.UsedCategories;
  const std::vector<double> terms = TermsOf(NestedModel::WithInteraction, score, group);
  if (statistics.Binary()) {
    // The binary model puts its intercept first, so the term coefficients start at 1 here and
    // after the thresholds in the ordinal case.
    const double eta = p[0] + p[1] * terms[0] + p[2] * terms[1] + p[3] * terms[2];
    return categories[0] + (categories[1] - categories[0]) * Logistic(eta);
  }
  // P(y <= k) = F(theta_k - eta); the mean is the lowest score plus each
  // step between neighbouring categories times P(y > k).
  const std::size_t thresholds = categories.size() - 1;
  const double eta = p[thresholds] * terms[0] + p[thresholds + 1] * terms[1] + p[thresholds + 2] * terms[2];
  double mean = categories[0];
  for (std::size_t k = 0; k < thresholds; ++k) {
    // P(y > k) = 1 - F(theta_k - eta) = F(eta - theta_k). For categories 0, 1 and 3 with P(y > 0)
    // = 0.8 and P(y > 1) = 0.5 the mean is 0 + 1 * 0.8 + 2 * 0.5 = 1.8, the same as 0.3 * 1 + 0.5
    // * 3.
    mean += (categories[k + 1] - categories[k]) * Logistic(eta - p[k]);
  }
  return mean;
}

OrdinalItemStatistics ComputeOrdinalItem(const CategoryCounts& counts, LogisticComparison flag_comparison,
                                         double alpha) {
  OrdinalItemStatistics statistics;
  // Replaces the default NotFitted, by which the report recognizes an item whose statistics were
  // never formed.
  statistics.Degeneracy = ItemDegeneracy::None;
  const ItemCategories& categories = counts.Categories();
  std::vector<std::size_t> used;
  std::vector<double> totals;
  for (std::size_t k = 0; k < categories.Count(); ++k) {
    double total = 0.0;
    for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
      total += static_cast<double>(counts.At(REFERENCE_GROUP, slot, k) + counts.At(FOCAL_GROUP, slot, k));
    }
    (total > 0.0 ? statistics.UsedCategories : statistics.DroppedCategories).push_back(categories.Score[k]);
    if (total > 0.0) {
      // Holds positions among the item's categories and not scores, as counts.At is read by
      // position; totals runs parallel to it.
      used.push_back(k);
      totals.push_back(total);
    }
  }
  std::vector<std::int64_t> reference;
  std::vector<std::int64_t> focal;
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    reference.push_back(counts.GroupTotal(REFERENCE_GROUP, slot));
    focal.push_back(counts.GroupTotal(FOCAL_GROUP, slot));
    statistics.NReference += reference.back();
    statistics.NFocal += focal.back();
  }
  // Hands over both vectors, so the group sizes are summed in the loop before.
  statistics.Members = MembersFrom(counts.MinStratum(), std::move(reference), std::move(focal));
  if (used.empty()) {
    statistics.Degeneracy = ItemDegeneracy::NoResponses;
    return statistics;
  }
  if (used.size() == 1) {
    statistics.Degeneracy = ItemDegeneracy::Constant;
    statistics.ConstantResponse = statistics.UsedCategories.front();
    return statistics;
  }

  const ItemCells cells = CellsOf(counts, used);
  std::array<ModelFit, 3> fits;
  for (const NestedModel model : kNestedModels) {
    fits[IndexOf(model)] =
        statistics.Binary() ? FitLogistic(cells.Binary, model) : FitProportionalOdds(cells.Ordinal, used.size(), model);
    statistics.Fits[IndexOf(model)] = fits[IndexOf(model)].Outcome;
  }
  double n = 0.0;
  for (const double total : totals) n += total;
  // The null model's maximum: the proportions of the categories.
  double null_likelihood = 0.0;
  // Only used categories have a total here, so the logarithm never sees 0. Totals of 30, 50 and 20
  // give 30 log 0.3 + 50 log 0.5 + 20 log 0.2, about -102.97.
  for (const double total : totals) null_likelihood += total * std::log(total / n);
  for (const LogisticComparison comparison : kLogisticComparisons) {
    const auto [smaller, larger] = ComparedModels(comparison);
    // Skips just this comparison: if the interaction model fails, 1 vs 2 is still formed and the
    // other two keep their defaults.
    if (!fits[IndexOf(smaller)].Converged() || !fits[IndexOf(larger)].Converged()) continue;
    const NestedLikelihoods likelihoods{null_likelihood, fits[IndexOf(smaller)].LogLikelihood,
                                        fits[IndexOf(larger)].LogLikelihood, n};
    const std::size_t c = IndexOf(comparison);
    statistics.Lr[c] = ChiSquareTest(LikelihoodRatio(likelihoods), DegreesOfFreedomOf(comparison));
    statistics.McFadden[c] = RoundedStatistic(McFaddenChange(likelihoods), kR2Decimals);
    statistics.Nagelkerke[c] = RoundedStatistic(NagelkerkeChange(likelihoods), kR2Decimals);
    statistics.CoxSnell[c] = RoundedStatistic(CoxSnellChange(likelihoods), kR2Decimals);
  }
  // bS follows the intercept of the binary model or the thresholds.
  const std::size_t score_at = statistics.Binary() ? 1 : used.size() - 1;
  const ModelFit& score_only = fits[IndexOf(NestedModel::Score)];
  const ModelFit& with_group = fits[IndexOf(NestedModel::ScoreAndGroup)];
  if (score_only.Converged() && with_group.Converged()) {
    // The change is relative to the model without the group: a coefficient going from 0.50 to 0.55
    // gives 0.1, and so does one going to 0.45.
    const double b1 = score_only.Parameters[score_at];
    statistics.BetaChange =
        RoundedStatistic(std::fabs((with_group.Parameters[score_at] - b1) / b1), kBetaChangeDecimals);
  }
  const ModelFit& full = fits[IndexOf(NestedModel::WithInteraction)];
  if (full.Converged()) statistics.FullModel = full.Parameters;
  const ChiSquareCells& chosen = statistics.LrOf(flag_comparison);
  // Compares the unrounded p strictly, so rounding for display cannot change the flag and a p
  // equal to alpha is "OK". A missing p leaves the ".".
  if (!chosen.P.IsMissing()) statistics.Flag = chosen.P.UnroundedValue() < alpha ? "Flag" : "OK";
  return statistics;
}

}  // namespace quarn
