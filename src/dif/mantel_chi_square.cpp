#include "dif/mantel_chi_square.h"

#include "numbers/number_format.h"

namespace quarn {

double MantelStratumVariance(const StratumScoreSums& s) {
  const std::int64_t n = s.N();
  if (n <= 1) return 0.0;
  return static_cast<double>(s.n_r * s.n_f) /
         (static_cast<double>(n) * static_cast<double>(n) * static_cast<double>(n - 1)) *
         static_cast<double>(n * s.Q - s.T * s.T);
}

MantelSums SumMantel(const CategoryCounts& counts) {
  MantelSums sums;
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    const StratumScoreSums s = ScoreSumsOf(counts, slot);
    const std::int64_t n = s.N();
    if (n <= 1) continue;
    sums.SumF += static_cast<double>(s.F);
    sums.SumE += static_cast<double>(s.n_r) / static_cast<double>(n) * static_cast<double>(s.T);
    sums.SumV += MantelStratumVariance(s);
  }
  return sums;
}

Result MantelChiSquare(const CategoryCounts& counts) {
  const MantelSums sums = SumMantel(counts);
  if (!(sums.SumV > 0.0)) return Result::Missing();
  const double difference = sums.SumF - sums.SumE;
  return RoundedStatistic(difference * difference / sums.SumV, 3);
}

}  // namespace quarn
