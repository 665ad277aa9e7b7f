#include "dif/dichotomous_counts.h"

#include <algorithm>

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
  std::fill(counts.A.begin(), counts.A.end(), 0);
  std::fill(counts.B.begin(), counts.B.end(), 0);
  std::fill(counts.C.begin(), counts.C.end(), 0);
  std::fill(counts.D.begin(), counts.D.end(), 0);

  // table[group code][response]: group code 1 is the reference group, 0 the focal.
  std::int64_t* const table[2][2] = {{counts.D.data(), counts.C.data()},
                                     {counts.B.data(), counts.A.data()}};
  const float* const responses = data.Column(item).data();
  const std::int32_t* const stratum = strata.Stratum.data();
  const std::int32_t* const group = strata.GroupCode.data();
  const std::int32_t min_stratum = counts.MinStratum;
  const std::size_t case_count = strata.Stratum.size();

  for (std::size_t i = 0; i < case_count; ++i) {
    const std::int32_t g = group[i];
    if (g != REFERENCE_GROUP && g != FOCAL_GROUP) continue;
    if (stratum[i] == NO_STRATUM) continue;
    const float x = responses[i];
    const std::size_t slot = static_cast<std::size_t>(stratum[i] - min_stratum);
    if (x == 1.0f) {
      ++table[g][1][slot];
    } else if (x == 0.0f) {
      ++table[g][0][slot];
    }
  }
}

}  // namespace quarn
