#include "numbers/number_format.h"

#include <charconv>
#include <clocale>
#include <cmath>

namespace quarn {

namespace {

constexpr int kPValueDigits = 7;

double PowerOfTen(int decimals) {
  double power = 1.0;
  for (int i = 0; i < decimals; ++i) power *= 10.0;
  return power;
}

// printf's %G: to_chars with a precision writes exactly what %g writes;
// only the exponent letter differs.
template <typename Number>
std::string GeneralFormat(Number value, int significant_digits, std::string_view separator) {
  if (!std::isfinite(value)) return ".";
  if (value == 0) value = 0;  // a negative zero is written "0"
  char buffer[64];
  std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significant_digits);
  std::string text;
  for (const char* c = buffer; c != written.ptr; ++c) {
    if (*c == '.') {
      text.append(separator);
    } else if (*c == 'e') {
      text.push_back('E');
    } else {
      text.push_back(*c);
    }
  }
  return text;
}

}  // namespace

std::string LocaleDecimalSeparator() {
  const std::lconv* conventions = std::localeconv();
  if (conventions == nullptr || conventions->decimal_point == nullptr || conventions->decimal_point[0] == '\0') {
    return ".";
  }
  return conventions->decimal_point;
}

double RoundHalfEven(double x, int decimals) {
  const double power = PowerOfTen(decimals);
  return std::nearbyint(x * power) / power;
}

float RoundHalfEven(float x, int decimals) {
  return static_cast<float>(RoundHalfEven(static_cast<double>(x), decimals));
}

Result RoundedStatistic(double value, int decimals) {
  if (!std::isfinite(value)) return Result::Missing();
  return Result::RoundedDouble(RoundHalfEven(value, decimals), value);
}

Result RoundedPValue(double p) {
  if (!std::isfinite(p)) return Result::Missing();
  // The nearest double to the 7-digit decimal text of p.
  char text[64];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, p, std::chars_format::scientific, kPValueDigits - 1);
  double rounded = 0.0;
  std::from_chars(text, written.ptr, rounded);
  return Result::RoundedDouble(rounded, p);
}

std::string FormatNumber(std::int64_t value) { return std::to_string(value); }

std::string FormatWholeNumber(double whole) {
  char buffer[400];
  const std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, whole + 0.0, std::chars_format::fixed, 0);
  return std::string(buffer, written.ptr);
}

std::string FormatNumber(double value, std::string_view separator) {
  return GeneralFormat(value, 15, separator);
}

std::string FormatNumber(float value, std::string_view separator) {
  return GeneralFormat(value, 7, separator);
}

std::string FormatNumber(double value) { return FormatNumber(value, LocaleDecimalSeparator()); }

std::string FormatNumber(float value) { return FormatNumber(value, LocaleDecimalSeparator()); }

std::string FormatResult(const Result& result, std::string_view separator) {
  switch (result.kind()) {
    case Result::Kind::Integer: return FormatNumber(result.IntegerValue());
    case Result::Kind::Float: return FormatNumber(result.FloatValue(), separator);
    case Result::Kind::Double: return FormatNumber(result.DoubleValue(), separator);
    case Result::Kind::Missing: break;
  }
  return ".";
}

std::string FormatResult(const Result& result) { return FormatResult(result, LocaleDecimalSeparator()); }

std::string FitCell(std::string_view text, std::size_t keep, std::size_t width, Alignment alignment) {
  std::string_view kept = text.substr(0, keep);
  if (kept.size() >= width) return std::string(kept);
  const std::string padding(width - kept.size(), ' ');
  return alignment == Alignment::Left ? std::string(kept) + padding : padding + std::string(kept);
}

}  // namespace quarn
