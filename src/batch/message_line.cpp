#include "batch/message_line.h"

#include <cstddef>

#include "data/windows_1252.h"

namespace quarn {

namespace {

// The length of the well-formed UTF-8 sequence of a character from U+00A0 up
// that starts at text[at], or 0: not well-formed UTF-8, or one of the C1
// control characters U+0080 to U+009F (0xC2 0x80 to 0xC2 0x9F), which a
// terminal obeys as it obeys the controls below 0x20.
std::size_t PrintableSequenceLength(std::string_view text, std::size_t at) {
  const std::size_t length = Utf8SequenceLength(text, at);
  const bool c1_control = length == 2 && static_cast<unsigned char>(text[at]) == 0xc2 &&
                          static_cast<unsigned char>(text[at + 1]) < 0xa0;
  return length > 1 && !c1_control ? length : 0;
}

}  // namespace

std::string EscapeControlCharacters(std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(text.size());
  const auto escape_byte = [&escaped](unsigned char byte) {
    escaped += "\\x";
    escaped += kHexDigits[byte >> 4];
    escaped += kHexDigits[byte & 0x0f];
  };
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      const std::size_t length = PrintableSequenceLength(text, at);
      if (length == 0) {
        escape_byte(byte);
        ++at;
      } else {
        escaped.append(text.substr(at, length));
        at += length;
      }
      continue;
    }
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\r') {
      escaped += "\\r";
    } else if (c == '\t') {
      escaped += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      escape_byte(byte);
    } else {
      escaped += c;
    }
    ++at;
  }
  return escaped;
}

std::string MessageLine(const Message& message) {
  return EscapeControlCharacters(message.title) + ": " + EscapeControlCharacters(message.text) + "\n";
}

}  // namespace quarn
