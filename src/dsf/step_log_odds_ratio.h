#pragma once

#include <cstdint>
#include <span>

#include "data/data_set.h"
#include "numbers/result.h"

namespace quarn {

// The 2 x 2 table of one stratum at one step of a polytomous item: the
// reference and focal members at or below the step and above it.
struct StepTable {
  std::int64_t RLe = 0;  // reference members at or below the step (R<=)
  std::int64_t RGt = 0;  // reference members above it (R>)
  std::int64_t FLe = 0;  // focal members at or below it (F<=)
  std::int64_t FGt = 0;  // focal members above it (F>)
  std::int64_t N() const { return RLe + RGt + FLe + FGt; }
};

// The step's common odds ratio and its printed values.
struct StepStatistics {
  float OddsRatio = static_cast<float>(MISSING_CODE);  // R / S, MISSING_CODE when not formed
  Result LogOddsRatio;                                  // -ln OR, 3 decimals
  Result Se;                                            // 5 decimals
  Result Z;                                             // printed LOR / printed SE, 3 decimals
};

// The Mantel-Haenszel common log odds ratio of one step (differential step
// functioning, Penfield 2007) over the tables of the strata that take part
// in it, in ascending stratum order, with the standard error of Robins,
// Breslow and Greenland (1986). Every sum over the strata is a
// 32-bit float: each term is computed in double and each addition's result
// is rounded to float.
//   first pass:  R = sum R<= F> / N,  S = sum R> F<= / N,  OR = R / S
//                (the Mantel-Haenszel numerator and denominator);
//   second pass, with psi = OR as stored:
//     V = sum (R<= F> / psi + R> F<=) (R<= / psi + R> + F<= + F> / psi) / N^2,
//     W = sum R> F<= / N,  SE = sqrt(V / (2 W^2)).
// The printed log odds ratio -ln OR is positive when the reference members
// lie above the step more often than focal members of the same stratum.
StepStatistics StepLogOddsRatio(std::span<const StepTable> tables);

// Z of a step from its two printed values, 3 decimals; "." when either is
// "." or the printed SE is 0.
Result StepZ(const Result& log_odds_ratio, const Result& se);

}  // namespace quarn
