#include "dif/ets_classification.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace quarn {

namespace {

// The thresholds are compared with the printed values exactly, in whole
// units of their last decimal, so that a value printed as 1.96 is never
// taken for more than 1.96 because of its binary approximation.
constexpr int kChiDecimals = 4;  // MH CHI, MH LOR and LOR SE
constexpr int kBdDecimals = 3;

// 5.02 is the 0.975 quantile of the chi-square distribution with one degree
// of freedom: in units of the 4th and of the 3rd decimal.
constexpr std::int64_t kCdrCriticalChi = 50200;
constexpr std::int64_t kCdrCriticalBd = 5020;
// The ETS delta differences 1 and 1.5 as log odds ratios (0.426 and 0.638),
// and the 0.05 critical values 3.84 (chi-square, 1 df), in units of the 4th
// decimal; 1.96 (normal) in hundredths.
constexpr std::int64_t kEtsSmallEffect = 4260;
constexpr std::int64_t kEtsLargeEffect = 6380;
constexpr std::int64_t kEtsChiSquareCritical = 38400;
constexpr std::int64_t kEtsZCriticalHundredths = 196;

// A result rounded to `decimals` as a whole number of units of its last decimal.
std::int64_t DecimalUnits(const Result& result, int decimals) {
  return std::llround(result.Value() * std::pow(10.0, decimals));
}

}  // namespace

std::string CombinedDecisionRule(const Result& mh_chi, const Result& bd) {
  if (mh_chi.IsMissing() || bd.IsMissing()) return ".";
  const bool flagged = DecimalUnits(mh_chi, kChiDecimals) > kCdrCriticalChi ||
                       DecimalUnits(bd, kBdDecimals) > kCdrCriticalBd;
  return flagged ? "Flag" : "OK";
}

std::string EtsCategory(const Result& mh_chi, const Result& mh_lor, const Result& lor_se) {
  if (mh_lor.IsMissing() || lor_se.IsMissing() || mh_chi.IsMissing()) return ".";
  const std::int64_t s = DecimalUnits(lor_se, kChiDecimals);
  if (s <= 0) return ".";
  const std::int64_t l = std::llabs(DecimalUnits(mh_lor, kChiDecimals));
  const std::int64_t x = DecimalUnits(mh_chi, kChiDecimals);
  if (x < kEtsChiSquareCritical || l < kEtsSmallEffect) return "A";
  // |Z'| = |L - 0.426| / S > 1.96, multiplied out in whole units.
  const bool significant_large = 100 * std::llabs(l - kEtsSmallEffect) > kEtsZCriticalHundredths * s;
  if (l > kEtsLargeEffect && significant_large) return "C";
  return "B";
}

}  // namespace quarn
