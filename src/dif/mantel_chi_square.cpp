#include "dif/mantel_chi_square.h"

#include "dif/score_sums.h"
#include "numbers/number_format.h"

namespace quarn {

Result MantelChiSquare(const CategoryCounts& counts) {
  double sum_f = 0.0;
  double sum_e = 0.0;
  double sum_v = 0.0;
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    const StratumScoreSums s = ScoreSumsOf(counts, slot);
    const std::int64_t n = s.N();
    if (n <= 1) continue;
    sum_f += static_cast<double>(s.F);
    sum_e += static_cast<double>(s.n_r) / static_cast<double>(n) * static_cast<double>(s.T);
    sum_v += static_cast<double>(s.n_r * s.n_f) / (static_cast<double>(n) * static_cast<double>(n) * static_cast<double>(n - 1)) *
             static_cast<double>(n * s.Q - s.T * s.T);
  }
  if (!(sum_v > 0.0)) return Result::Missing();
  const double difference = sum_f - sum_e;
  return RoundedStatistic(difference * difference / sum_v, 3);
}

}  // namespace quarn
