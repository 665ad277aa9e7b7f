// The number text of typed values and of reports, from any bytes.
//
// Input: byte 0 chooses a decimal separator ("." as in the C locale, "," as
// in most of Europe, the Arabic "٫" of two bytes) and a number of decimals;
// the rest is both a typed text and, read as raw bits, a double and a float.
//
// What must hold:
// - the leading-number value is that of the text with its blanks, tabs and
//   line feeds taken out and the separator as its point, read by the C
//   library up to where the grammar ends;
// - a text is a valid number text exactly when, apart from blanks and tabs
//   around it, it is one decimal number written with the separator, of a
//   finite value equal to its leading-number value, and then its value is
//   that common value and its float the nearest float to that double;
// - FormatNumber writes what C's %.15G (%.7G for a float) writes, with the
//   separator for the point and "0" for a negative zero, and its text read
//   back lies within half a unit of its last digit of the number;
// - RoundHalfEven is symmetric in the sign, lies within half a unit of its
//   last decimal, breaks exact ties to the even neighbour, and its text
//   reads back as the same double.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <locale.h>
#include <optional>
#include <string>
#include <string_view>

#include "numbers/number_format.h"
#include "numbers/number_text.h"

namespace {

constexpr std::string_view kSeparators[] = {".", ",", "\xD9\xAB"};

locale_t CLocale() {
  static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c_locale;
}

double ReadDouble(const std::string& text) { return ::strtod_l(text.c_str(), nullptr, CLocale()); }

[[noreturn]] void Fail(const std::string& what, std::string_view text) {
  std::string shown;
  for (unsigned char c : text) {
    char hex[8];
    std::snprintf(hex, sizeof hex, c >= 32 && c < 127 ? "%c" : "\\x%02X", c);
    shown += hex;
  }
  std::fprintf(stderr, "%s for \"%s\"\n", what.c_str(), shown.c_str());
  std::abort();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// sign? digits* ("." digits*)? with one digit at least, then (e sign? digits+)?:
// the longest such start of a text in which nothing is skipped.
std::string LongestNumberStart(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return "";
  std::size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    const std::size_t exponent_start = j;
    while (j < text.size() && IsDigit(text[j])) ++j;
    if (j > exponent_start) end = j;
  }
  return std::string(text.substr(0, end));
}

// The text without its blanks, tabs and line feeds, its separator written
// "." and any other "." made a letter, read as far as it is a number.
double ExpectedLeadingValue(std::string_view text, std::string_view separator) {
  std::string dotted;
  for (std::size_t i = 0; i < text.size();) {
    if (text.substr(i, separator.size()) == separator) {
      dotted.push_back('.');
      i += separator.size();
    } else if (text[i] == ' ' || text[i] == '\t' || text[i] == '\n') {
      ++i;
    } else {
      dotted.push_back(text[i] == '.' ? 'x' : text[i]);
      ++i;
    }
  }
  const std::string number = LongestNumberStart(dotted);
  return number.empty() ? 0.0 : ReadDouble(number);
}

// The whole-text value: blanks and tabs around one number written with the
// separator as its point; empty when the text is anything else.
std::optional<double> ExpectedWholeValue(std::string_view text, std::string_view separator) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // With the separator replaced by ".", the number must be all of the text.
  std::string dotted;
  std::size_t separators = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text.substr(i, separator.size()) == separator) {
      dotted.push_back('.');
      i += separator.size();
      ++separators;
    } else if (text[i] == '.') {
      return std::nullopt;  // a "." that is not the separator
    } else {
      dotted.push_back(text[i++]);
    }
  }
  if (separators > 1 || dotted.empty() || LongestNumberStart(dotted).size() != dotted.size()) return std::nullopt;
  return ReadDouble(dotted);
}

void CheckTypedText(std::string_view text, std::string_view separator) {
  const double leading = quarn::LeadingNumberValue(text, separator);
  const double expected_leading = ExpectedLeadingValue(text, separator);
  if (!SameBits(leading, expected_leading)) Fail("leading value " + std::to_string(leading), text);

  const std::optional<double> whole = ExpectedWholeValue(text, separator);
  const bool valid = whole && std::isfinite(*whole) && *whole == expected_leading;
  const std::optional<quarn::TypedNumber> read = quarn::ReadValidNumberText(text, separator);
  if (read.has_value() != valid) Fail(valid ? "refused a valid text" : "accepted an invalid text", text);
  if (!read) return;
  if (read->value != leading) Fail("valid value differs from its leading value", text);
  if (!SameBits(read->value, *whole)) Fail("valid value differs from the whole-text value", text);
  const float nearest = static_cast<float>(read->value);
  if (std::memcmp(&read->nearest_float, &nearest, sizeof nearest) != 0) Fail("nearest float", text);
}

// printf's text in the C locale with the separator for its point.
std::string ExpectedFormat(double value, int digits, std::string_view separator) {
  if (!std::isfinite(value)) return ".";
  if (value == 0.0) value = 0.0;
  char buffer[64];
  ::snprintf(buffer, sizeof buffer, "%.*G", digits, value);
  std::string text;
  for (const char* c = buffer; *c != '\0'; ++c) {
    if (*c == '.') {
      text.append(separator);
    } else {
      text.push_back(*c);
    }
  }
  return text;
}

std::string Dotted(std::string_view text, std::string_view separator) {
  std::string dotted;
  for (std::size_t i = 0; i < text.size();) {
    if (text.substr(i, separator.size()) == separator) {
      dotted.push_back('.');
      i += separator.size();
    } else {
      dotted.push_back(text[i++]);
    }
  }
  return dotted;
}

// The text read back lies within half a unit of its last significant digit.
// It is read in long double, as the text of the largest double rounded up to
// 15 digits lies beyond the range of a double.
void CheckReadsBack(const std::string& text, double value, int digits, std::string_view separator) {
  if (text == ".") return;
  const long double back = ::strtold_l(Dotted(text, separator).c_str(), nullptr, CLocale());
  if (value == 0.0) {
    if (back != 0.0L) Fail("zero read back as another number", text);
    return;
  }
  const long double magnitude = std::fabs(static_cast<long double>(value));
  const long double unit = std::pow(10.0L, std::floor(std::log10(magnitude)) - (digits - 1));
  // A text exactly half a unit away (a tie of the 16th digit) may read back
  // a step of a long double further.
  const long double step = std::ldexp(magnitude, -62);
  if (!(std::fabs(back - static_cast<long double>(value)) <= 0.5L * unit + step)) {
    Fail("read back too far from the number", text);
  }
}

void CheckFormat(double value, float single, std::string_view separator) {
  const std::string text = quarn::FormatNumber(value, separator);
  if (text != ExpectedFormat(value, 15, separator)) Fail("FormatNumber(double) " + text, text);
  CheckReadsBack(text, value, 15, separator);
  const std::string single_text = quarn::FormatNumber(single, separator);
  if (single_text != ExpectedFormat(static_cast<double>(single), 7, separator)) Fail("FormatNumber(float)", single_text);
  CheckReadsBack(single_text, static_cast<double>(single), 7, separator);
}

void CheckRounding(double x, int decimals, std::string_view separator) {
  if (!std::isfinite(x)) return;
  const double rounded = quarn::RoundHalfEven(x, decimals);
  if (!SameBits(quarn::RoundHalfEven(-x, decimals), -rounded)) {
    Fail("rounding is not symmetric in the sign", std::to_string(x));
  }
  const double power = std::pow(10.0, decimals);
  const double scaled = x * power;
  // Where x * 10^n is a whole number of at most 15 digits plus a part, the
  // result is the nearest number of n decimals, the even one at a tie.
  if (!(std::fabs(scaled) < 1e15)) return;
  const double whole = std::floor(scaled);
  const double part = scaled - whole;  // exact: both lie below 2^53
  const double expected_whole = part < 0.5 ? whole : part > 0.5 ? whole + 1.0 : std::fmod(whole, 2.0) == 0.0 ? whole : whole + 1.0;
  const double expected = expected_whole / power;
  if (!(rounded == expected)) Fail("RoundHalfEven " + std::to_string(rounded), std::to_string(x));
  const double step = std::nextafter(std::fabs(x), INFINITY) - std::fabs(x);
  if (!(std::fabs(rounded - x) <= 0.5 / power + 2.0 * step)) Fail("rounded too far", std::to_string(x));
  // Such a result is written with at most n decimals and reads back as itself.
  const std::string text = quarn::FormatNumber(rounded, separator);
  if (ReadDouble(Dotted(text, separator)) != rounded) Fail("rounded number does not read back", text);
  const std::size_t point = text.find(separator);
  if (point != std::string::npos && text.find('E') == std::string::npos &&
      text.size() - point - separator.size() > static_cast<std::size_t>(decimals)) {
    Fail("more decimals than rounded to", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view separator = kSeparators[bytes[0] % 3];
  const int decimals = (bytes[0] / 3) % 16;
  const std::string_view text(reinterpret_cast<const char*>(bytes + 1), size - 1);
  CheckTypedText(text, separator);

  double value = 0.0;
  float single = 0.0f;
  std::memcpy(&value, text.data(), std::min(sizeof value, text.size()));
  std::memcpy(&single, text.data(), std::min(sizeof single, text.size()));
  CheckFormat(value, single, separator);
  CheckRounding(value, decimals, separator);
  // A typed number, as reports round the values they are given.
  const double typed = ExpectedLeadingValue(text, separator);
  CheckFormat(typed, static_cast<float>(typed), separator);
  CheckRounding(typed, decimals, separator);
  return 0;
}
