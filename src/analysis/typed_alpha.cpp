#include "analysis/typed_alpha.h"

#include "analysis/analysis_request.h"
#include "numbers/number_text.h"

namespace quarn {

std::optional<double> ReadAlphaText(std::string_view text) {
  if (text == kDefaultAlphaText) return kDefaultAlpha;
  std::optional<TypedNumber> typed = ReadValidNumberText(text);
  // A level written with a point reads as the same level in a locale of the
  // decimal comma: a level lies between 0 and 1, so the point can be no
  // separator of thousands there.
  if (!typed) typed = ReadValidNumberText(text, ".");
  if (!typed) return std::nullopt;
  return typed->value;
}

bool IsAlphaLevel(double alpha) { return alpha > 0.0 && alpha < 1.0; }

}  // namespace quarn
