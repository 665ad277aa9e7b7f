#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/logistic_options.h"
#include "dif/category_counts.h"
#include "dif/model_fit.h"
#include "dif/regression_cells.h"
#include "numbers/result.h"

namespace quarn {

// Everything the ordinal logistic regression tables show of one polytomous
// item (Zumbo 1999), by comparison in the order of LogisticComparison: 1 vs
// 2 (uniform), 2 vs 3 (non-uniform), 1 vs 3 (both).
struct OrdinalItemStatistics {
  std::int64_t NReference = 0;
  std::int64_t NFocal = 0;
  ItemDegeneracy Degeneracy = ItemDegeneracy::NotFitted;
  float ConstantResponse = 0.0f;  // the one category of a Constant item
  StratumMembers Members;
  // The item's categories that hold a counted response, and those of its
  // range that hold none and are left out of the models; ascending.
  std::vector<float> UsedCategories;
  std::vector<float> DroppedCategories;
  std::array<FitOutcome, 3> Fits{FitOutcome::Collinear, FitOutcome::Collinear, FitOutcome::Collinear};
  std::array<ChiSquareCells, 3> Lr;
  // The pseudo R^2 changes, 6 decimals.
  std::array<Result, 3> McFadden;
  std::array<Result, 3> Nagelkerke;
  std::array<Result, 3> CoxSnell;
  // |(bS(M2) - bS(M1)) / bS(M1)|, 4 decimals.
  Result BetaChange;
  // The thresholds, then bS, bG and bSG of M3 unrounded (the intercept and
  // the coefficients where two categories make it the binary model); empty
  // where M3 did not converge.
  std::vector<double> FullModel;
  // The chosen comparison's LR p below alpha: "Flag", "OK", or ".".
  std::string Flag = ".";

  // Fitted as the binary logistic model: two categories hold responses.
  bool Binary() const { return UsedCategories.size() == 2; }
  const ChiSquareCells& LrOf(LogisticComparison comparison) const { return Lr[static_cast<std::size_t>(comparison)]; }
};

// M3's fitted mean item score at a matching score S and group G, the sum of
// each used category's score times its fitted probability; none where M3
// did not converge.
std::optional<double> FittedMeanScore(const OrdinalItemStatistics& statistics, double score, double group);

// The three proportional-odds models of one item from its counts by group,
// stratum and category (S the stratum number, G 1 for the focal group) over
// the categories that hold a response, each by Newton's method; two such
// categories are fitted as the binary model, the higher one as y = 1.
OrdinalItemStatistics ComputeOrdinalItem(const CategoryCounts& counts, LogisticComparison flag_comparison,
                                         double alpha);

}  // namespace quarn
