#include "numbers/number_text.h"

#include "numbers/number_format.h"

#include <cfloat>
#include <cstdint>
#include <charconv>
#include <cmath>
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

// Matches sign? digits [separator digits] ([eE] sign? digits)? over the whole
// text and writes it as a plain decimal with "." and without a leading "+",
// ready for from_chars. At least one digit is needed before the exponent.
std::optional<std::string> NormalizedDecimal(std::string_view text, std::string_view separator) {
  std::string normalized;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') normalized.push_back('-');
    ++i;
  }
  std::size_t mantissa_digits = 0;
  while (i < text.size() && IsDigit(text[i])) {
    normalized.push_back(text[i++]);
    ++mantissa_digits;
  }
  if (!separator.empty() && text.substr(i, separator.size()) == separator) {
    normalized.push_back('.');
    i += separator.size();
    while (i < text.size() && IsDigit(text[i])) {
      normalized.push_back(text[i++]);
      ++mantissa_digits;
    }
  }
  if (mantissa_digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    normalized.push_back('e');
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) normalized.push_back(text[i++]);
    std::size_t exponent_digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
      normalized.push_back(text[i++]);
      ++exponent_digits;
    }
    if (exponent_digits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  return normalized;
}

template <typename Number>
std::errc ParseDecimal(const std::string& normalized, Number& value) {
  return std::from_chars(normalized.data(), normalized.data() + normalized.size(), value).ec;
}

// The nearest float to a decimal text, rounded once from the text itself. A
// text beyond the float range gives an infinity; one below its smallest
// subnormal gives a signed zero.
float NearestFloat(const std::string& normalized, double value) {
  float nearest = 0.0f;
  if (ParseDecimal(normalized, nearest) == std::errc()) return nearest;
  if (std::fabs(value) > FLT_MAX) return value < 0 ? -INFINITY : INFINITY;
  return static_cast<float>(value);
}

}  // namespace

double LeadingNumberValue(std::string_view text) {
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
    } else if (text[i] == '.' && !seen_point) {
      number.push_back('.');
      seen_point = true;
      ++i;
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
  double value = 0.0;
  std::from_chars_result parsed = std::from_chars(number.data(), number.data() + number.size(), value);
  if (parsed.ec == std::errc::result_out_of_range) {
    return number.find("e-") != std::string::npos ? 0.0 : (number[0] == '-' ? -HUGE_VAL : HUGE_VAL);
  }
  return value;
}

std::optional<double> WholeTextValue(std::string_view text, std::string_view separator) {
  std::optional<std::string> normalized = NormalizedDecimal(TrimBlanksAndTabs(text), separator);
  if (!normalized) return std::nullopt;
  double value = 0.0;
  if (ParseDecimal(*normalized, value) != std::errc()) return std::nullopt;
  return value;
}

std::optional<TypedNumber> ReadValidNumberText(std::string_view text, std::string_view separator) {
  std::optional<std::string> normalized = NormalizedDecimal(TrimBlanksAndTabs(text), separator);
  if (!normalized) return std::nullopt;
  double whole = 0.0;
  if (ParseDecimal(*normalized, whole) != std::errc()) return std::nullopt;
  if (whole != LeadingNumberValue(text)) return std::nullopt;
  return TypedNumber{whole, NearestFloat(*normalized, whole)};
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

}  // namespace

TokenNumber ReadTokenNumber(std::string_view token, float& value) {
  if (ReadShortWholeNumber(token, value)) return TokenNumber::Number;
  std::optional<std::string> normalized = NormalizedDecimal(TrimBlanksAndTabs(token), ".");
  if (!normalized) return TokenNumber::NotANumber;
  if (ParseDecimal(*normalized, value) == std::errc()) return TokenNumber::Number;
  // from_chars also refuses a value that underflows; that one is stored as
  // its nearest float (zero or a subnormal), only a value too large is refused.
  double wide = 0.0;
  std::errc wide_result = ParseDecimal(*normalized, wide);
  if (wide_result == std::errc() && std::fabs(wide) <= FLT_MAX) {
    value = static_cast<float>(wide);
    return TokenNumber::Number;
  }
  if (wide_result == std::errc::result_out_of_range && normalized->find("e-") != std::string::npos) {
    value = (*normalized)[0] == '-' ? -0.0f : 0.0f;
    return TokenNumber::Number;
  }
  return TokenNumber::OutOfRange;
}

}  // namespace quarn
