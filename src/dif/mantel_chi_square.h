#pragma once

#include "dif/category_counts.h"
#include "dif/score_sums.h"
#include "numbers/result.h"

namespace quarn {

// The hypergeometric variance of the reference group's score sum in one
// stratum, n_R n_F / (N^2 (N - 1)) * (N Q - T^2); 0 for a stratum of at most
// one case.
double MantelStratumVariance(const StratumScoreSums& s);

// The sums of the Mantel statistic (Mantel 1963) over the strata of more
// than one case: SumF = sum F, SumE = sum (n_R / N) T, SumV = the sum of the
// strata's variances.
struct MantelSums {
  double SumF = 0.0;
  double SumE = 0.0;
  double SumV = 0.0;
};
MantelSums SumMantel(const CategoryCounts& counts);

// The Mantel chi-square for ordered categories (Mantel 1963), the scores being the
// category values: (SumF - SumE)^2 / SumV; 3 decimals, "." when SumV is 0.
Result MantelChiSquare(const CategoryCounts& counts);

}  // namespace quarn
