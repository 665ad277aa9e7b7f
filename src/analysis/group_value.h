#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/data_set.h"
#include "data/message.h"

namespace quarn {

// A typed reference or focal value as the value compared with the grouping
// variable's cells. For a text column (`texts` not null) the typed value is
// one of its texts, blanks and tabs around it aside ("M" picks the cases
// whose entry was M), and its code is the value; otherwise it is a valid
// number text, and its nearest 32-bit float the value. None when it is
// neither.
std::optional<float> ReadGroupValue(std::string_view typed, const TextCodes* texts);

// The "Analysis Error" of a typed value that ReadGroupValue refuses: the
// sentence `refusal`, and for a text column a second sentence that lists
// its texts in the order of their codes.
Message GroupValueRefusal(const std::string& refusal, const TextCodes* texts);

}  // namespace quarn
