#include "batch/message_line.h"

namespace quarn {

std::string EscapeControlCharacters(std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\r') {
      escaped += "\\r";
    } else if (c == '\t') {
      escaped += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      escaped += "\\x";
      escaped += kHexDigits[byte >> 4];
      escaped += kHexDigits[byte & 0x0f];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string MessageLine(const Message& message) {
  return EscapeControlCharacters(message.title) + ": " + EscapeControlCharacters(message.text) + "\n";
}

}  // namespace quarn
