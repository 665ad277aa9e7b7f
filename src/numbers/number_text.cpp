#include "numbers/number_text.h"

#include "numbers/number_format.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace quarn {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanksAndTabs(std::string_view text) {
  while (!text.empty() && IsBlankOrTab(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankOrTab(text.back())) text.remove_suffix(1);
  return text;
}

// The end of the decimal number that a text starts with: sign? digits
// [separator digits] ([eE] sign? digits)?, at least one digit before the
// exponent; npos when the text starts with no digit. A text is one number
// when the end is its size.
std::size_t DecimalEnd(std::string_view text, std::string_view separator) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissa_digits = 0;
  while (i < text.size() && IsDigit(text[i])) {
    ++i;
    ++mantissa_digits;
  }
  if (!separator.empty() && text.substr(i, separator.size()) == separator) {
    i += separator.size();
    while (i < text.size() && IsDigit(text[i])) {
      ++i;
      ++mantissa_digits;
    }
  }
  if (mantissa_digits == 0) return std::string_view::npos;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t exponent = i + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    std::size_t exponent_digits = 0;
    while (exponent < text.size() && IsDigit(text[exponent])) {
      ++exponent;
      ++exponent_digits;
    }
    if (exponent_digits == 0) return i;
    i = exponent;
  }
  return i;
}

bool IsOneDecimal(std::string_view text, std::string_view separator) {
  return DecimalEnd(text, separator) == text.size();
}

// A text that is one decimal number, written with "." and without a leading
// "+", ready for from_chars.
std::string NormalizedDecimal(std::string_view text, std::string_view separator) {
  std::string normalized;
  std::size_t i = 0;
  if (text[i] == '+') ++i;
  while (i < text.size()) {
    if (!separator.empty() && text.substr(i, separator.size()) == separator) {
      normalized.push_back('.');
      i += separator.size();
    } else {
      normalized.push_back(text[i++]);
    }
  }
  return normalized;
}

locale_t CLocale() {
  static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c_locale;
}

// The double nearest to a plain decimal with "." and no "+". from_chars
// leaves its result unset for a value out of range, so strtod in the C
// locale then gives the value itself: a signed zero or a subnormal when the
// number is too small, an infinity when it is too large.
double NearestDouble(const std::string& decimal) {
  double value = 0.0;
  if (std::from_chars(decimal.data(), decimal.data() + decimal.size(), value).ec == std::errc()) return value;
  return ::strtod_l(decimal.c_str(), nullptr, CLocale());
}

}  // namespace

double LeadingNumberValue(std::string_view text, std::string_view separator) {
  std::string number;
  std::size_t i = 0;
  auto skip_whitespace = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  };
  skip_whitespace();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') number.push_back('-');
    ++i;
  }
  std::size_t digits = 0;
  bool seen_point = false;
  for (skip_whitespace(); i < text.size(); skip_whitespace()) {
    if (IsDigit(text[i])) {
      number.push_back(text[i++]);
      ++digits;
    } else if (!seen_point && !separator.empty() && text.substr(i, separator.size()) == separator) {
      number.push_back('.');
      seen_point = true;
      i += separator.size();
    } else {
      break;
    }
  }
  if (digits == 0) return 0.0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::string exponent = "e";
    ++i;
    skip_whitespace();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent.push_back(text[i++]);
    std::size_t exponent_digits = 0;
    for (skip_whitespace(); i < text.size() && IsDigit(text[i]); skip_whitespace()) {
      exponent.push_back(text[i++]);
      ++exponent_digits;
    }
    if (exponent_digits > 0) number += exponent;
  }
  return NearestDouble(number);
}

std::optional<double> WholeTextValue(std::string_view text, std::string_view separator) {
  const std::string_view trimmed = TrimBlanksAndTabs(text);
  if (!IsOneDecimal(trimmed, separator)) return std::nullopt;
  const double value = NearestDouble(NormalizedDecimal(trimmed, separator));
  if (std::isinf(value)) return std::nullopt;
  return value;
}

std::optional<TypedNumber> ReadValidNumberText(std::string_view text, std::string_view separator) {
  const std::optional<double> whole = WholeTextValue(text, separator);
  if (!whole || *whole != LeadingNumberValue(text, separator)) return std::nullopt;
  return TypedNumber{*whole, static_cast<float>(*whole)};
}

std::optional<TypedNumber> ReadValidNumberText(std::string_view text) {
  return ReadValidNumberText(text, LocaleDecimalSeparator());
}

namespace {

// Whole numbers of at most seven digits, the usual response codes, are exact
// in a float and are read without the general parser.
bool ReadShortWholeNumber(std::string_view token, float& value) {
  bool negative = !token.empty() && token.front() == '-';
  std::string_view digits = negative ? token.substr(1) : token;
  if (digits.empty() || digits.size() > 7) return false;
  std::int32_t whole = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return false;
    whole = whole * 10 + (c - '0');
  }
  value = static_cast<float>(negative ? -whole : whole);
  if (negative && whole == 0) value = -0.0f;
  return true;
}

// Any number text but a short whole number: the nearest float to it.
// from_chars refuses a number whose nearest float is a zero or an infinity;
// its double tells which: a number nearer to 0 than to the smallest float is
// stored as 0, one too large is refused. Kept out of line, so that reading
// a short whole number does not pay for the registers this path needs.
[[gnu::noinline]] TokenNumber ReadDecimalToken(std::string_view token, float& value) {
  std::string_view number = TrimBlanksAndTabs(token);
  if (!IsOneDecimal(number, ".")) return TokenNumber::NotANumber;
  if (number.front() == '+') number.remove_prefix(1);
  if (std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc()) {
    return TokenNumber::Number;
  }
  const double wide = NearestDouble(std::string(number));
  if (std::fabs(wide) < 1.0) {
    value = std::signbit(wide) ? -0.0f : 0.0f;
    return TokenNumber::Number;
  }
  return TokenNumber::OutOfRange;
}

}  // namespace

TokenNumber ReadTokenNumber(std::string_view token, float& value) {
  if (ReadShortWholeNumber(token, value)) return TokenNumber::Number;
  return ReadDecimalToken(token, value);
}

}  // namespace quarn
