#pragma once

#include <optional>

#include "data/data_set.h"
#include "dif/category_counts.h"

namespace quarn {

// The Liu-Agresti cumulative common odds ratio (Liu and Agresti 1996) of one
// polytomous item and the variance of its log, unrounded; each caller rounds
// as its report needs.
struct LiuAgrestiValues {
  float Psi = static_cast<float>(MISSING_CODE);  // psi = A / B, MISSING_CODE when not formed
  std::optional<double> LogOddsRatio;            // -ln psi: positive when the reference group
                                                 // answers in higher categories
  std::optional<double> Variance;                // V = S / A^2
};

// Over the strata holding both groups and the cut points of the item, with
// R<= and F<= the reference and focal members at or below the cut point:
//   A = sum (n_F - F<=) R<= / N,  B = sum (n_R - R<=) F<= / N,  psi = A / B,
// and the variance of ln psi from the double sum over pairs of cut points.
LiuAgrestiValues LiuAgrestiEstimate(const CategoryCounts& counts);

}  // namespace quarn
