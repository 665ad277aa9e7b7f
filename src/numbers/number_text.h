#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarn {

// The number at the start of a text, read as a person reading a typed value
// would: blanks, tabs and line feeds are skipped wherever they stand, then an
// optional sign, digits with at most one decimal separator and an optional
// exponent; reading stops at the first character that cannot continue the
// number. 0 when the text does not begin with a number. The separator is the
// locale's, as for the whole-text value, so that "0,5" is one half where a
// comma is the decimal separator and "0.5" is one half where a point is.
double LeadingNumberValue(std::string_view text, std::string_view separator);

// The text read as one number with the given decimal separator, blanks and
// tabs before and after allowed; empty when the text as a whole is no number
// or lies beyond the range of a double. A number too small for a double is
// its nearest double, a signed zero or a subnormal.
std::optional<double> WholeTextValue(std::string_view text, std::string_view separator);

// A typed value that is a valid number text: its whole-text value exists and
// equals its leading-number value.
struct TypedNumber {
  double value = 0.0;
  // The value as a 32-bit float: the text is rounded to the double `value`
  // first and that double to a float, so a text just above a float midpoint
  // may round down when its double is the midpoint.
  float nearest_float = 0.0f;
};
std::optional<TypedNumber> ReadValidNumberText(std::string_view text, std::string_view separator);
std::optional<TypedNumber> ReadValidNumberText(std::string_view text);

// A data file token that is a number: optional blanks and tabs around an
// optional sign, digits with at most one "." (at least one digit), and an
// optional exponent. "." is the decimal point whatever the locale. The value
// is the nearest float to the text, rounded once; a number nearer to 0 than
// to the smallest float is 0, one beyond the largest float is OutOfRange.
enum class TokenNumber { Number, NotANumber, OutOfRange };
TokenNumber ReadTokenNumber(std::string_view token, float& value);

}  // namespace quarn
