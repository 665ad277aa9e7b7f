#pragma once

#include <cstdint>

#include "data/data_set.h"

namespace quarn::bench {

// A reproducible test-shaped data set: `items` 0/1 items in variables
// 1..items, answered by cases of normally distributed ability with item
// difficulties spread evenly, and a 0/1 grouping variable in variable
// items + 1 (about a third of the cases in group 1).
DataSet GeneratedDichotomousData(std::int32_t cases, std::int32_t items, std::uint32_t seed);

// The same shape with items scored 0..top_category: each response counts the
// category thresholds, spread around the item's difficulty, that the case's
// ability passes with logistic noise.
DataSet GeneratedPolytomousData(std::int32_t cases, std::int32_t items, std::int32_t top_category,
                                std::uint32_t seed);

}  // namespace quarn::bench
