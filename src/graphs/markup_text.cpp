#include "graphs/markup_text.h"

namespace quarn {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// U+FFFE or U+FFFF in UTF-8: EF BF BE or EF BF BF.
bool IsNoncharacterAt(std::string_view text, std::size_t at) {
  const std::string_view three = text.substr(at, 3);
  return three == "\xEF\xBF\xBE" || three == "\xEF\xBF\xBF";
}

}  // namespace

std::string MarkupEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    switch (c) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '"': out += "&quot;"; continue;
      case '\'': out += "&#39;"; continue;
      case '\t':
      case '\n':
      case '\r': out += c; continue;
      default: break;
    }
    if (static_cast<unsigned char>(c) < 0x20) {
      out += kReplacementCharacter;
    } else if (IsNoncharacterAt(text, at)) {
      out += kReplacementCharacter;
      at += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace quarn
