#pragma once

#include <array>

#include "analysis/report_frame.h"
#include "dif/category_counts.h"
#include "numbers/result.h"

namespace quarn {

// The reference-minus-focal difference in mean item score in each of the ten
// stratum intervals, pooled over the strata of the interval; 2 decimals, "."
// where either group has no member in the interval.
std::array<Result, INTERVAL_COUNT> PolytomousConditionalDifferences(const CategoryCounts& counts,
                                                                    const IntervalBounds& bounds);

}  // namespace quarn
