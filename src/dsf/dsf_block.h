#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dsf/step_log_odds_ratio.h"

namespace quarn {

// One row of a DSF block: the step label (the upper category's score, a
// 32-bit float) and the step's statistics.
struct DsfStepRow {
  float Step = 0.0f;
  StepStatistics Statistics;
};

// The block of one item: "DSF for Var k", the step table under the heading
// of its log odds ratio column (CU-LOR or AC-LOR), or one empty line when the
// item has no steps, the item-level line and two empty lines.
std::string WriteDsfBlock(std::int32_t item, std::string_view lor_heading, const std::vector<DsfStepRow>& steps,
                          std::string_view item_level_line);

}  // namespace quarn
