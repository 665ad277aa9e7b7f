#pragma once

#include <cstdint>
#include <vector>

#include "analysis/report_frame.h"
#include "analysis/strata.h"
#include "data/data_set.h"

namespace quarn {

// The 2 x 2 tables of one dichotomous item, one per stratum MinStratum..MaxStratum
// (slot 0 is MinStratum):
//   A reference members with response 1, B reference members with response 0,
//   C focal members with response 1,     D focal members with response 0.
struct DichotomousCounts {
  std::int32_t MinStratum = 0;
  std::vector<std::int64_t> A;
  std::vector<std::int64_t> B;
  std::vector<std::int64_t> C;
  std::vector<std::int64_t> D;

  std::size_t StratumCount() const { return A.size(); }
  std::int32_t StratumNumber(std::size_t slot) const {
    return MinStratum + static_cast<std::int32_t>(slot);
  }
};

// The margins of one stratum's table.
struct StratumMargins {
  std::int64_t A, B, C, D;
  std::int64_t ReferenceTotal() const { return A + B; }  // n_R
  std::int64_t FocalTotal() const { return C + D; }      // n_F
  std::int64_t Correct() const { return A + C; }         // m1
  std::int64_t Incorrect() const { return B + D; }       // m0
  std::int64_t Total() const { return A + B + C + D; }   // T
};

inline StratumMargins MarginsOf(const DichotomousCounts& counts, std::size_t slot) {
  return StratumMargins{counts.A[slot], counts.B[slot], counts.C[slot], counts.D[slot]};
}

// Tables sized for the strata of a run, all counts 0.
DichotomousCounts EmptyDichotomousCounts(const Strata& strata);

// Refills the tables for one item in a single pass over the cases: a member
// of either group counts when its response is exactly 1 or 0; any other
// response (missing, 2, 0.5) leaves the case out of this item only.
void CountDichotomousItem(const DataSet& data, std::int32_t item, const Strata& strata,
                          DichotomousCounts& counts);

// The members of each group per stratum as the tables hold them (A + B and
// C + D): those who answered the counted item with 0 or 1.
StratumGroupFrequencies GroupFrequencies(const DichotomousCounts& counts);

}  // namespace quarn
