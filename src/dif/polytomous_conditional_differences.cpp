#include "dif/polytomous_conditional_differences.h"

#include <cstdint>

#include "dif/score_sums.h"

namespace quarn {

std::array<Result, INTERVAL_COUNT> PolytomousConditionalDifferences(const CategoryCounts& counts,
                                                                    const IntervalBounds& bounds) {
  const ItemCategories& categories = counts.Categories();
  IntervalSums sums;
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    const int interval = bounds.IntervalOf(counts.StratumNumber(slot));
    if (interval < 1) continue;
    const std::size_t j = static_cast<std::size_t>(interval - 1);
    for (std::size_t k = 0; k < categories.Count(); ++k) {
      const double c = static_cast<double>(categories.Score[k]);
      const std::int64_t reference = counts.At(REFERENCE_GROUP, slot, k);
      const std::int64_t focal = counts.At(FOCAL_GROUP, slot, k);
      AddScore(sums.RefScore[j], c, reference);
      AddScore(sums.FocScore[j], c, focal);
      sums.RefTotal[j] += reference;
      sums.FocTotal[j] += focal;
    }
  }
  return ConditionalDifferences(sums);
}

}  // namespace quarn
