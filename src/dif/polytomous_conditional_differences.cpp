#include "dif/polytomous_conditional_differences.h"

#include <cstdint>

#include "dif/score_sums.h"
#include "numbers/number_format.h"

namespace quarn {

std::array<Result, INTERVAL_COUNT> PolytomousConditionalDifferences(const CategoryCounts& counts,
                                                                    const IntervalBounds& bounds) {
  const ItemCategories& categories = counts.Categories();
  std::array<std::int64_t, INTERVAL_COUNT> ref_score{};
  std::array<std::int64_t, INTERVAL_COUNT> foc_score{};
  std::array<std::int64_t, INTERVAL_COUNT> ref_total{};
  std::array<std::int64_t, INTERVAL_COUNT> foc_total{};
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    const int interval = bounds.IntervalOf(counts.StratumNumber(slot));
    if (interval < 1) continue;
    const std::size_t j = static_cast<std::size_t>(interval - 1);
    for (std::size_t k = 0; k < categories.Count(); ++k) {
      const double c = static_cast<double>(categories.Score[k]);
      const std::int64_t reference = counts.At(REFERENCE_GROUP, slot, k);
      const std::int64_t focal = counts.At(FOCAL_GROUP, slot, k);
      AddScore(ref_score[j], c, reference);
      AddScore(foc_score[j], c, focal);
      ref_total[j] += reference;
      foc_total[j] += focal;
    }
  }
  std::array<Result, INTERVAL_COUNT> differences;
  for (std::size_t j = 0; j < differences.size(); ++j) {
    if (foc_total[j] < 1 || ref_total[j] < 1) continue;
    const double ref_mean = static_cast<double>(ref_score[j]) / static_cast<double>(ref_total[j]);
    const double foc_mean = static_cast<double>(foc_score[j]) / static_cast<double>(foc_total[j]);
    differences[j] = RoundedStatistic(ref_mean - foc_mean, 2);
  }
  return differences;
}

}  // namespace quarn
