#pragma once

#include "dif/category_counts.h"
#include "numbers/result.h"

namespace quarn {

// The Mantel chi-square for ordered categories, the scores being the
// category values: over the strata of more than one case,
//   SumF = sum F,  SumE = sum (n_R / N) T,
//   SumV = sum n_R n_F / (N^2 (N - 1)) * (N Q - T^2),
// and Mantel = (SumF - SumE)^2 / SumV; 3 decimals, "." when SumV is 0.
Result MantelChiSquare(const CategoryCounts& counts);

}  // namespace quarn
