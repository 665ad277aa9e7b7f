#include "dif/mantel_haenszel.h"

#include <cmath>

#include "numbers/number_format.h"

namespace quarn {

Result MhChiSquare(const DichotomousCounts& counts) {
  std::int64_t sum_a = 0;
  double sum_e = 0.0;
  double sum_v = 0.0;
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    const StratumMargins s = MarginsOf(counts, slot);
    const std::int64_t t = s.Total();
    if (t <= 1) continue;
    const double total = static_cast<double>(t);
    sum_a += s.A;
    sum_e += static_cast<double>(s.Correct() * s.ReferenceTotal()) / total;
    sum_v += (static_cast<double>(s.Incorrect() * s.Correct()) / static_cast<double>(t - 1)) *
             (static_cast<double>(s.ReferenceTotal() * s.FocalTotal()) / static_cast<double>(t * t));
  }
  if (!(sum_v > 0.0)) return Result::Missing();
  const double corrected = std::fabs(static_cast<double>(sum_a) - sum_e) - 0.5;
  return RoundedStatistic(corrected * corrected / sum_v, 4);
}

MhOddsRatio MhLogOddsRatio(const DichotomousCounts& counts) {
  double sum_r = 0.0;
  double sum_s = 0.0;
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    const StratumMargins s = MarginsOf(counts, slot);
    if (s.Total() < 1) continue;
    const double total = static_cast<double>(s.Total());
    sum_r += static_cast<double>(s.A * s.D) / total;
    sum_s += static_cast<double>(s.B * s.C) / total;
  }
  MhOddsRatio ratio;
  if (sum_r > 0.0 && sum_s > 0.0) {
    ratio.MhLor = RoundedStatistic(std::log(sum_r / sum_s), 4);
    ratio.MhAlpha = static_cast<float>(sum_r / sum_s);
  }
  return ratio;
}

MhLorError MhLorStandardError(const DichotomousCounts& counts, float mh_alpha) {
  MhLorError error;
  if (mh_alpha == static_cast<float>(MISSING_CODE)) return error;
  const double alpha = static_cast<double>(mh_alpha);
  double sum_pq = 0.0;
  double sum_r = 0.0;
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    const StratumMargins s = MarginsOf(counts, slot);
    if (s.ReferenceTotal() <= 0 || s.FocalTotal() <= 0) continue;
    const double total = static_cast<double>(s.Total());
    const double p = alpha * static_cast<double>(s.B) * static_cast<double>(s.C) +
                     static_cast<double>(s.A * s.D);
    const double q = alpha * static_cast<double>(s.B + s.C) + static_cast<double>(s.A + s.D);
    sum_pq += (1.0 / static_cast<double>(s.Total() * s.Total())) * p * q;
    sum_r += static_cast<double>(s.A * s.D) / total;
  }
  if (!(sum_r > 0.0)) return error;
  const double variance = sum_pq / (2.0 * sum_r * sum_r);
  error.MhLorVariance = variance;
  error.LorSe = RoundedStatistic(std::sqrt(variance), 4);
  return error;
}

Result MhLorZ(const Result& mh_lor, const Result& lor_se) {
  if (mh_lor.IsMissing() || lor_se.IsMissing() || lor_se.Value() == 0.0) return Result::Missing();
  return RoundedStatistic(mh_lor.Value() / lor_se.Value(), 4);
}

}  // namespace quarn
