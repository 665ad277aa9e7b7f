#include "data/windows_1252.h"

#include <array>
#include <cstdint>

namespace quarn {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xc0) == 0x80; }

// The code points of Windows-1252's bytes 0x80 to 0x9F.
constexpr std::array<std::uint16_t, 32> kHighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& text, std::uint32_t code_point) {
  if (code_point < 0x80) {
    text.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    text.push_back(static_cast<char>(0xc0 | (code_point >> 6)));
    text.push_back(static_cast<char>(0x80 | (code_point & 0x3f)));
  } else {
    text.push_back(static_cast<char>(0xe0 | (code_point >> 12)));
    text.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3f)));
    text.push_back(static_cast<char>(0x80 | (code_point & 0x3f)));
  }
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // The second byte's range, narrower than 0x80..0xbf where the lead byte
  // alone would allow an overlong form, a surrogate or a code point beyond U+10FFFF.
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) second_low = 0xa0;
    if (lead == 0xed) second_high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) second_low = 0x90;
    if (lead == 0xf4) second_high = 0x8f;
  } else {
    return 0;
  }
  if (text.size() - at < length || byte(at + 1) < second_low || byte(at + 1) > second_high) return 0;
  for (std::size_t i = at + 2; i < at + length; ++i) {
    if (!IsContinuation(byte(i))) return 0;
  }
  return length;
}

std::size_t FirstNonUtf8Byte(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, at);
    if (length == 0) return at;
    at += length;
  }
  return std::string_view::npos;
}

std::string Windows1252AsUtf8(std::string_view text) {
  std::string converted;
  converted.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte < 0xa0) {
      AppendUtf8(converted, kHighControls[byte - 0x80]);
    } else {
      AppendUtf8(converted, byte);
    }
  }
  return converted;
}

bool TextsAreUtf8(const DataSet& data) {
  const auto utf8 = [](std::string_view text) { return FirstNonUtf8Byte(text) == std::string_view::npos; };
  for (const std::string& name : data.VariableNames()) {
    if (!utf8(name)) return false;
  }
  for (std::int32_t variable = 1; variable <= data.VariableCount(); ++variable) {
    if (const TextCodes* codes = data.CodesOf(variable)) {
      for (const std::string& text : codes->texts) {
        if (!utf8(text)) return false;
      }
    }
    if (const InvalidEntries* invalid = data.InvalidEntriesOf(variable); invalid && !utf8(invalid->first_text)) {
      return false;
    }
  }
  return true;
}

}  // namespace quarn
