#pragma once

#include <cstdint>
#include <vector>

#include "dif/dichotomous_counts.h"

namespace quarn::testing {

// One stratum's 2 x 2 table: reference 1s and 0s, focal 1s and 0s.
struct StratumTable {
  std::int64_t A, B, C, D;
};

// Count tables for consecutive strata starting at min_stratum.
inline DichotomousCounts MakeCounts(std::int32_t min_stratum, const std::vector<StratumTable>& strata) {
  DichotomousCounts counts;
  counts.MinStratum = min_stratum;
  for (const StratumTable& s : strata) {
    counts.A.push_back(s.A);
    counts.B.push_back(s.B);
    counts.C.push_back(s.C);
    counts.D.push_back(s.D);
  }
  return counts;
}

}  // namespace quarn::testing
