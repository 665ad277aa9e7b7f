#pragma once

#include "dif/category_counts.h"
#include "numbers/result.h"

namespace quarn {

// Cox's beta (Cox 1958; as a DIF effect size, Camilli and Congdon 1999) of one
// polytomous item with its standard error and z.
struct CoxBetaResult {
  Result CoxB;   // "COX'S B", 3 decimals
  Result CoxSe;  // "COX SE", 4 decimals
  Result CoxZ;   // "COX Z": printed B / printed SE, 3 decimals
};

// Over the strata, with E_c = n_c n_R / N the expected reference members of
// category c (held as a 32-bit float):
//   D = sum over c of (reference members in c - E_c) * c,
//   V = sum n_R n_F / ((N - 1) N) * (Q - T^2 / N) over the strata of more than one case,
// B = D / V and SE = sqrt(1 / V); all "." when V is 0, and Z "." when the
// printed SE is 0.
CoxBetaResult CoxBeta(const CategoryCounts& counts);

}  // namespace quarn
