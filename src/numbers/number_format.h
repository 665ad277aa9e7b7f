#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "numbers/result.h"

namespace quarn {

// The decimal separator of the user's locale (LC_NUMERIC), "." in the C locale.
std::string LocaleDecimalSeparator();

// Rounds x to n decimals: x * 10^n in double, rounded to the nearest whole
// number with ties to even, divided by 10^n.
double RoundHalfEven(double x, int decimals);
// The same in double, stored back as a 32-bit float.
float RoundHalfEven(float x, int decimals);

// A statistic rounded half to even to `decimals` as a double, or "." when it
// is not a finite number (the square root or logarithm of a negative number,
// a division by zero). The result keeps `value` as its unrounded value.
Result RoundedStatistic(double value, int decimals);

// A p-value as the reports print it: rounded to 7 significant digits, as R
// prints it, keeping the unrounded value; "." when it is not a finite number.
Result RoundedPValue(double p);

// The general number format: %.15G for doubles, %.7G for 32-bit floats,
// plain digits for whole numbers; a negative zero is "0"; the decimal point
// is the given separator.
std::string FormatNumber(std::int64_t value);
std::string FormatNumber(double value, std::string_view separator);
std::string FormatNumber(float value, std::string_view separator);
std::string FormatNumber(double value);
std::string FormatNumber(float value);
// The exact decimal digits of a whole number held as a double, however large
// ("100000002004087734272" for the float 1e20); a negative zero is "0".
std::string FormatWholeNumber(double whole);
// A result's text: "." when it is missing or not a finite number.
std::string FormatResult(const Result& result);
std::string FormatResult(const Result& result, std::string_view separator);

enum class Alignment { Left, Right };

// Cuts text to its first `keep` characters and pads it with blanks to
// exactly `width` characters.
std::string FitCell(std::string_view text, std::size_t keep, std::size_t width, Alignment alignment);

}  // namespace quarn
