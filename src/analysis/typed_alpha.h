#pragma once

#include <optional>
#include <string_view>

namespace quarn {

// The text of the alpha box as a dialog opens, the default level.
inline constexpr std::string_view kDefaultAlphaText = "0.05";

// An alpha level as typed in a dialog or given to quarn-batch's --alpha: a
// number with the locale's decimal separator, as the dialogs read every
// typed number, or with a point in any locale (so that the default's own
// text and a script's --alpha 0.01 read alike everywhere). None for a text
// that is no number.
std::optional<double> ReadAlphaText(std::string_view text);

// Whether a level can be an alpha: strictly between 0 and 1.
bool IsAlphaLevel(double alpha);

}  // namespace quarn
