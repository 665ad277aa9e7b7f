#include "dif/breslow_day.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "dif/mantel_haenszel.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

// A trend denominator this small relative to its terms is zero up to rounding.
constexpr double kZeroDenominatorTolerance = 1e-9;

// The expected count of correct reference responses of one stratum under the
// common odds ratio: the root of (alpha - 1) x^2 + b x + c = 0 that leaves all
// four fitted cells positive. With alpha exactly 1 the equation is linear and
// its root is n_R m1 / T. None when the roots are not real.
std::optional<float> FittedReferenceCorrect(const StratumMargins& s, float mh_alpha) {
  const double n_r = static_cast<double>(s.ReferenceTotal());
  const double n_f = static_cast<double>(s.FocalTotal());
  const double m1 = static_cast<double>(s.Correct());
  if (mh_alpha == 1.0f) {
    return static_cast<float>(static_cast<double>(s.ReferenceTotal() * s.Correct()) /
                              static_cast<double>(s.Total()));
  }
  const double alpha = static_cast<double>(mh_alpha);
  const double b = static_cast<double>(s.Correct() - s.FocalTotal()) - alpha * n_r - alpha * m1;
  const double c = alpha * n_r * m1;
  const double discriminant = b * b - 4.0 * (alpha - 1.0) * c;
  if (!(discriminant >= 0.0)) return std::nullopt;
  const double root = std::sqrt(discriminant);
  const float r1 = static_cast<float>((-b - root) / (2.0 * (alpha - 1.0)));
  const float r2 = static_cast<float>((-b + root) / (2.0 * (alpha - 1.0)));
  const double x = static_cast<double>(r2);
  const bool r2_fits = x > 0.0 && n_r - x > 0.0 && m1 - x > 0.0 && n_f - m1 + x > 0.0;
  return r2_fits ? r2 : r1;
}

// The reciprocal of a fitted cell as a 32-bit float, 0 for an empty cell.
float ReciprocalOrZero(float cell) { return cell == 0.0f ? 0.0f : 1.0f / cell; }

}  // namespace

Result BreslowDayTrend(const DichotomousCounts& counts, float mh_alpha) {
  if (mh_alpha == static_cast<float>(MISSING_CODE)) return Result::Missing();
  double u = 0.0;
  double w0 = 0.0;
  double w1 = 0.0;
  double w2 = 0.0;
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    const StratumMargins s = MarginsOf(counts, slot);
    if (s.Incorrect() <= 0 || s.Correct() <= 0) continue;
    const std::optional<float> fitted = FittedReferenceCorrect(s, mh_alpha);
    if (!fitted) return Result::Missing();
    const float a_hat = *fitted;
    const float b_hat = static_cast<float>(static_cast<double>(s.ReferenceTotal()) - a_hat);
    const float c_hat = static_cast<float>(static_cast<double>(s.Correct()) - a_hat);
    const float d_hat =
        static_cast<float>(static_cast<double>(s.FocalTotal() - s.Correct()) + a_hat);
    const double reciprocal_sum = static_cast<double>(ReciprocalOrZero(a_hat)) +
                                  static_cast<double>(ReciprocalOrZero(b_hat)) +
                                  static_cast<double>(ReciprocalOrZero(c_hat)) +
                                  static_cast<double>(ReciprocalOrZero(d_hat));
    const double v = 1.0 / reciprocal_sum;
    const double k = static_cast<double>(counts.StratumNumber(slot));
    u += (static_cast<double>(s.A) - static_cast<double>(a_hat)) * k;
    w2 += k * k * v;
    w1 += k * v;
    w0 += v;
  }
  if (w0 == 0.0) return Result::Missing();
  const double between = w1 * w1 / w0;
  const double denominator = w2 - between;
  if (std::fabs(denominator) <= kZeroDenominatorTolerance * std::max(std::fabs(w2), std::fabs(between))) {
    return Result::Missing();
  }
  return RoundedStatistic(u * u / denominator, 3);
}

}  // namespace quarn
