#include "dif/liu_agresti.h"

#include <cmath>
#include <vector>

namespace quarn {

namespace {

// The cumulative counts of one stratum at each cut point of the item.
struct CumulativeCounts {
  std::int64_t n_r = 0;
  std::int64_t n_f = 0;
  std::vector<std::int64_t> r_le;  // reference members at or below each cut point
  std::vector<std::int64_t> f_le;  // focal members at or below each cut point
  std::int64_t N() const { return n_r + n_f; }
};

CumulativeCounts CumulativeCountsOf(const CategoryCounts& counts, std::size_t slot) {
  const std::size_t cut_points = counts.Categories().CutPointCount();
  CumulativeCounts stratum;
  stratum.n_r = counts.GroupTotal(REFERENCE_GROUP, slot);
  stratum.n_f = counts.GroupTotal(FOCAL_GROUP, slot);
  std::int64_t r_running = 0;
  std::int64_t f_running = 0;
  for (std::size_t j = 0; j < cut_points; ++j) {
    r_running += counts.At(REFERENCE_GROUP, slot, j);
    f_running += counts.At(FOCAL_GROUP, slot, j);
    stratum.r_le.push_back(r_running);
    stratum.f_le.push_back(f_running);
  }
  return stratum;
}

// The variance sum S of one stratum, over every outer cut point m and every
// inner cut point n up to m, each pair below the diagonal counted twice.
double VarianceTerms(const CumulativeCounts& s, double psi) {
  const double n_r = static_cast<double>(s.n_r);
  const double n_f = static_cast<double>(s.n_f);
  const double c0 = static_cast<double>(s.n_f * s.n_r) / static_cast<double>(s.N() * s.N());
  double sum = 0.0;
  for (std::size_t m = 0; m < s.r_le.size(); ++m) {
    const double r_le_m = static_cast<double>(s.r_le[m]);
    const double f_le_m = static_cast<double>(s.f_le[m]);
    for (std::size_t n = 0; n <= m; ++n) {
      const double f_le_n = static_cast<double>(s.f_le[n]);
      const double a = psi * (n_r - r_le_m) * f_le_n / n_r;
      const double b = (psi - 1.0) * f_le_m / n_f + 1.0;
      const double d = static_cast<double>((s.n_f - s.f_le[m]) * s.r_le[n]) / n_f;
      const double e = psi - (r_le_m / n_r) * (psi - 1.0);
      const double term = (e * d + b * a) * c0;
      sum += n != m ? 2.0 * term : term;
    }
  }
  return sum;
}

}  // namespace

LiuAgrestiValues LiuAgrestiEstimate(const CategoryCounts& counts) {
  std::vector<CumulativeCounts> strata;
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    CumulativeCounts stratum = CumulativeCountsOf(counts, slot);
    if (stratum.n_r > 0 && stratum.n_f > 0) strata.push_back(std::move(stratum));
  }

  double a = 0.0;
  double b = 0.0;
  for (const CumulativeCounts& s : strata) {
    const double n = static_cast<double>(s.N());
    for (std::size_t j = 0; j < s.r_le.size(); ++j) {
      a += static_cast<double>((s.n_f - s.f_le[j]) * s.r_le[j]) / n;
      b += static_cast<double>((s.n_r - s.r_le[j]) * s.f_le[j]) / n;
    }
  }

  LiuAgrestiValues values;
  if (!(a > 0.0 && b > 0.0)) return values;
  values.Psi = static_cast<float>(a / b);
  const double psi = static_cast<double>(values.Psi);
  values.LogOddsRatio = -std::log(psi);
  // An odds ratio that happens to equal MISSING_CODE reads as not formed
  // wherever psi is tested, so it has no variance.
  if (IsMissing(values.Psi)) return values;
  double s_sum = 0.0;
  for (const CumulativeCounts& s : strata) s_sum += VarianceTerms(s, psi);
  values.Variance = s_sum / (a * a);
  return values;
}

}  // namespace quarn
