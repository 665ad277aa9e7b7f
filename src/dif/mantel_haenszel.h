#pragma once

#include <optional>

#include "dif/dichotomous_counts.h"
#include "numbers/result.h"

namespace quarn {

// Mantel-Haenszel chi-square (Mantel and Haenszel 1959) with a continuity
// correction of 0.5, over the strata of more than one case; 4 decimals, "."
// when its variance is 0.
Result MhChiSquare(const DichotomousCounts& counts);

struct MhOddsRatio {
  Result MhLor;                            // ln of the common odds ratio, 4 decimals, or "."
  float MhAlpha = static_cast<float>(MISSING_CODE);  // the common odds ratio, MISSING_CODE when not formed
};
// The Mantel-Haenszel common odds ratio (Mantel and Haenszel 1959) of the
// reference over the focal group.
MhOddsRatio MhLogOddsRatio(const DichotomousCounts& counts);

struct MhLorError {
  std::optional<double> MhLorVariance;  // unrounded variance of ln(MhAlpha)
  Result LorSe;                         // its square root, 4 decimals, or "."
};
// The variance of the log odds ratio (Robins, Breslow and Greenland 1986, in
// the form of Phillips and Holland 1987) built on the per-stratum products
// P = alpha B C + A D and Q = alpha (B + C) + (A + D), over the strata with
// members of both groups.
MhLorError MhLorStandardError(const DichotomousCounts& counts, float mh_alpha);

// "MH LOR" / "LOR SE" from the two printed values, 4 decimals; "." when
// either is "." or the printed standard error is 0.
Result MhLorZ(const Result& mh_lor, const Result& lor_se);

}  // namespace quarn
