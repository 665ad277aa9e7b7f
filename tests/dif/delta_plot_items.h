#pragma once

// Items of a delta plot by their answers: 100 members of each group
// answered, so many of them with 1.

#include "dif/delta_plot.h"

namespace quarn::testing {

inline DeltaPlotItem Answered(std::int32_t variable, std::int64_t reference_correct, std::int64_t focal_correct) {
  DeltaPlotItem item;
  item.Variable = variable;
  item.Reference = {100, reference_correct};
  item.Focal = {100, focal_correct};
  return item;
}

}  // namespace quarn::testing
