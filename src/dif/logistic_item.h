#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/logistic_options.h"
#include "dif/dichotomous_counts.h"
#include "dif/logistic_fit.h"
#include "dif/model_fit.h"
#include "dif/regression_cells.h"
#include "numbers/result.h"

namespace quarn {

// The effect-size classes of the Nagelkerke R^2 change of both (M1 against
// M3): Zumbo and Thomas (1997) A up to 0.13, B up to 0.26, C above; Jodoin
// and Gierl (2001) A up to 0.035, B up to 0.07, C above. B and C only where
// the likelihood-ratio test of both is significant at alpha; "." where the
// change or the test cannot be formed.
inline constexpr double kZumboThomasB = 0.13;
inline constexpr double kZumboThomasC = 0.26;
inline constexpr double kJodoinGierlB = 0.035;
inline constexpr double kJodoinGierlC = 0.07;
std::string EffectSizeClass(const Result& r2_change, const Result& lr_p, double alpha, double b_above, double c_above);

// One comparison of two nested models: the likelihood-ratio and Wald tests
// and the Nagelkerke R^2 change (6 decimals).
struct ComparisonStatistics {
  ChiSquareCells Lr;
  ChiSquareCells Wald;
  Result R2Change;
};

// Everything the logistic regression tables show of one 0/1 item, by
// comparison in the order of LogisticComparison.
struct LogisticItemStatistics {
  std::int64_t NReference = 0;
  std::int64_t NFocal = 0;
  ItemDegeneracy Degeneracy = ItemDegeneracy::NotFitted;
  float ConstantResponse = 0.0f;  // the one response of a Constant item
  StratumMembers Members;
  std::array<FitOutcome, 3> Fits{FitOutcome::Collinear, FitOutcome::Collinear, FitOutcome::Collinear};
  std::array<ComparisonStatistics, 3> Comparisons;
  std::string ZumboThomas = ".";
  std::string JodoinGierl = ".";
  // The coefficients of G and S*G in M3 with their standard errors, 4 decimals.
  Result BGroup;
  Result BGroupSe;
  Result BInteraction;
  Result BInteractionSe;
  // b0, bS, bG and bSG of M3 unrounded, for the fitted curves; empty where
  // M3 did not converge.
  std::vector<double> FullModel;
  // The chosen test's p below alpha: "Flag", "OK", or "." where it has none.
  std::string Flag = ".";

  const ComparisonStatistics& Of(LogisticComparison comparison) const {
    return Comparisons[static_cast<std::size_t>(comparison)];
  }
};

// The three models of one item from its 2 x 2 tables (S the stratum number,
// reference members G = 0 with A ones and B zeros, focal members G = 1 with C
// ones and D zeros), the tests of the three comparisons, the R^2 changes and
// classes at alpha, M3's coefficients and the flag of the chosen test.
LogisticItemStatistics ComputeLogisticItem(const DichotomousCounts& counts, const LogisticOptions& options,
                                           double alpha);

// M3's fitted probability of a 1 at a matching score S and group G (1
// focal, 0 reference), F(b0 + bS S + bG G + bSG S G); none where M3 did not
// converge.
std::optional<double> FittedProbability(const LogisticItemStatistics& statistics, double score, double group);

// The statistic and degrees of freedom of the chosen test, as purification
// and the flag read them.
const ChiSquareCells& ChosenTest(const LogisticItemStatistics& statistics, const LogisticOptions& options);

}  // namespace quarn
