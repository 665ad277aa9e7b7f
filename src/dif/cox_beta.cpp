#include "dif/cox_beta.h"

#include <cmath>

#include "dif/score_sums.h"
#include "numbers/number_format.h"

namespace quarn {

CoxBetaResult CoxBeta(const CategoryCounts& counts) {
  const ItemCategories& categories = counts.Categories();
  double d = 0.0;
  double v = 0.0;
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    const StratumScoreSums s = ScoreSumsOf(counts, slot);
    const std::int64_t n = s.N();
    if (n >= 1) {
      for (std::size_t k = 0; k < categories.Count(); ++k) {
        const std::int64_t reference = counts.At(REFERENCE_GROUP, slot, k);
        const std::int64_t n_c = reference + counts.At(FOCAL_GROUP, slot, k);
        const float expected = static_cast<float>(static_cast<double>(n_c * s.n_r) / static_cast<double>(n));
        d += (static_cast<double>(reference) - static_cast<double>(expected)) *
             static_cast<double>(categories.Score[k]);
      }
    }
    if (n > 1) {
      v += static_cast<double>(s.n_r * s.n_f) / static_cast<double>((n - 1) * n) *
           (static_cast<double>(s.Q) -
            static_cast<double>(s.T) * static_cast<double>(s.T) * (1.0 / static_cast<double>(n)));
    }
  }
  CoxBetaResult result;
  if (!(v > 0.0)) return result;
  result.CoxB = RoundedStatistic(d / v, 3);
  result.CoxSe = RoundedStatistic(std::sqrt(1.0 / v), 4);
  if (!result.CoxB.IsMissing() && !result.CoxSe.IsMissing() && result.CoxSe.Value() != 0.0) {
    result.CoxZ = RoundedStatistic(result.CoxB.Value() / result.CoxSe.Value(), 3);
  }
  return result;
}

}  // namespace quarn
