/*
 * Writes an export cell or a bare number as text without rounding: UnroundedText finds which
 * alternative the cell holds, prints integers directly and hands other numbers to ShortestText,
 * whose two overloads share one template.
 */
#include "export/unrounded_text.h"

#include <charconv>
#include <cmath>

namespace quarn {

namespace {

// The argument keeps its own type, since 0.1f gives "0.1" but widened to double would give
// "0.10000000149011612".
template <typename Number>
std::string Shortest(Number value) {
  if (!std::isfinite(value)) return std::string();
  if (value == 0) value = 0;  // a negative zero is written "0"
  char buffer[64];
  // The shortest form of a double takes at most 24 characters, so the buffer cannot run out; no
  // terminating null is written, hence the end pointer below.
  const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, written.ptr);
}

}  // namespace

std::string ShortestText(double value) { return Shortest(value); }

std::string ShortestText(float value) { return Shortest(value); }

std::string UnroundedText(const ExportCell& cell) {
  if (const std::int64_t* whole = std::get_if<std::int64_t>(&cell)) return std::to_string(*whole);
  if (const Unprinted* number = std::get_if<Unprinted>(&cell)) return ShortestText(number->value);
  const Result* result = std::get_if<Result>(&cell);
  if (result == nullptr) return std::string();
  switch (result->kind()) {
    case Result::Kind::Integer: return std::to_string(result->IntegerValue());
    case Result::Kind::Float: return ShortestText(result->FloatValue());
    case Result::Kind::Double: return ShortestText(result->UnroundedValue());
    case Result::Kind::Missing: break;
  }
  return std::string();
}

}  // namespace quarn
