#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/analysis_request.h"
#include "data/message.h"

namespace quarn {

// The focal values of a generalized Mantel-Haenszel run are typed as one
// text, separated by commas ("1,2,3"); each piece is kept exactly as typed.
std::vector<std::string> SplitFocalList(std::string_view text);

// The checks of every group analysis (in their order, the first focal value
// standing for the focal text), then those of the focal list: every piece a
// valid group value (a number, or a text of a text column), one or more of
// them, none given twice or equal to the reference value. The request
// carries the whole text in FocalText, the pieces in FocalTexts and their
// values in FocalValues.
std::variant<AnalysisRequest, Message> ValidateGmhRequest(const AnalysisChoices& choices);

}  // namespace quarn
