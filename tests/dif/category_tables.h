#pragma once

#include <cstdint>
#include <vector>

#include "analysis/strata.h"
#include "dif/category_counts.h"

namespace quarn::testing {

// One stratum of a polytomous item: the reference and the focal members in
// each category of the item, lowest category first.
struct CategoryStratum {
  std::vector<std::int64_t> reference;
  std::vector<std::int64_t> focal;
};

// A count table for categories item_min..item_max and consecutive strata
// starting at min_stratum.
inline CategoryCounts MakeCategoryCounts(float item_min, float item_max, std::int32_t min_stratum,
                                         const std::vector<CategoryStratum>& strata) {
  Strata range;
  range.MinStratum = min_stratum;
  range.MaxStratum = min_stratum + static_cast<std::int32_t>(strata.size()) - 1;
  CategoryCounts counts(range);
  const ItemCategories categories = CategoriesOf(item_min, item_max);
  counts.Reset(categories);
  for (std::size_t slot = 0; slot < strata.size(); ++slot) {
    for (std::size_t k = 0; k < categories.Count(); ++k) {
      counts.Add(REFERENCE_GROUP, slot, categories.Slot[k], strata[slot].reference.at(k));
      counts.Add(FOCAL_GROUP, slot, categories.Slot[k], strata[slot].focal.at(k));
    }
  }
  return counts;
}

}  // namespace quarn::testing
