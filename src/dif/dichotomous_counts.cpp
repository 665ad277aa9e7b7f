#include "dif/dichotomous_counts.h"

#include <vector>

namespace quarn {

DichotomousCounts EmptyDichotomousCounts(const Strata& strata) {
  const std::size_t slots = static_cast<std::size_t>(strata.StratumCount());
  DichotomousCounts counts;
  counts.MinStratum = strata.MinStratum;
  counts.A.assign(slots, 0);
  counts.B.assign(slots, 0);
  counts.C.assign(slots, 0);
  counts.D.assign(slots, 0);
  return counts;
}

void CountDichotomousItem(const DataSet& data, std::int32_t item, const Strata& strata,
                          DichotomousCounts& counts) {
  // cells[4 * slot + 2 * group code + response]: one flat table, so that every
  // case adds 0 or 1 to one cell without a branch on its response.
  const std::size_t slots = counts.StratumCount();
  std::vector<std::int64_t> cells(4 * slots, 0);
  std::vector<float> scratch;
  const float* const responses = data.Column(item, scratch).data();
  const std::int32_t* const stratum = strata.Stratum.data();
  const std::int32_t* const group = strata.GroupCode.data();
  const std::int32_t min_stratum = counts.MinStratum;
  const std::size_t case_count = strata.Stratum.size();

  for (std::size_t i = 0; i < case_count; ++i) {
    const std::int32_t g = group[i];
    if (g != REFERENCE_GROUP && g != FOCAL_GROUP) continue;
    const float x = responses[i];
    const std::size_t correct = x == 1.0f ? 1 : 0;
    const std::int64_t counted = (x == 1.0f || x == 0.0f) ? 1 : 0;
    const std::size_t slot = static_cast<std::size_t>(stratum[i] - min_stratum);
    if (slot >= slots) continue;  // a member always has a stratum; this only guards the table
    cells[4 * slot + 2 * static_cast<std::size_t>(g) + correct] += counted;
  }
  for (std::size_t slot = 0; slot < slots; ++slot) {
    counts.D[slot] = cells[4 * slot + 0];
    counts.C[slot] = cells[4 * slot + 1];
    counts.B[slot] = cells[4 * slot + 2];
    counts.A[slot] = cells[4 * slot + 3];
  }
}

StratumGroupFrequencies GroupFrequencies(const DichotomousCounts& counts) {
  StratumGroupFrequencies frequencies;
  frequencies.Reference.resize(counts.StratumCount());
  frequencies.Focal.resize(counts.StratumCount());
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    frequencies.Reference[slot] = MarginsOf(counts, slot).ReferenceTotal();
    frequencies.Focal[slot] = MarginsOf(counts, slot).FocalTotal();
  }
  return frequencies;
}

}  // namespace quarn
