#include "graphs/markup_text.h"

namespace quarn {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// U+FFFE or U+FFFF in UTF-8: EF BF BE or EF BF BF.
bool IsNoncharacterAt(std::string_view text, std::size_t at) {
  const std::string_view three = text.substr(at, 3);
  return three == "\xEF\xBF\xBE" || three == "\xEF\xBF\xBF";
}

// The text with the characters XML cannot hold replaced, and with the
// characters of markup as references where `escape_markup`.
std::string XmlShown(std::string_view text, bool escape_markup) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (escape_markup) {
      switch (c) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"': out += "&quot;"; continue;
        case '\'': out += "&#39;"; continue;
        default: break;
      }
    }
    if (c == '\t' || c == '\n' || c == '\r') {
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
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

}  // namespace

std::string MarkupEscaped(std::string_view text) { return XmlShown(text, true); }

std::string PlainTextShown(std::string_view text) { return XmlShown(text, false); }

}  // namespace quarn
