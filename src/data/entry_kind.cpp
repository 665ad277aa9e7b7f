#include "data/entry_kind.h"

#include <algorithm>
#include <cstdint>

#include "data/data_set.h"
#include "data/delimited_record.h"
#include "numbers/number_text.h"

namespace quarn {

namespace {

// A word has a letter or a character beyond ASCII; other texts that are no
// number (a lone sign, two blanks, a number out of range) are invalid.
bool IsWord(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
  });
}

// Digits alone, up to seven of them: the common response codes, whose float
// is exact.
bool ReadWholeNumber(std::string_view text, float& value) {
  if (text.empty() || text.size() > 7) return false;
  std::uint32_t whole = 0;
  for (const char c : text) {
    const unsigned digit = static_cast<unsigned char>(c) - '0';
    if (digit > 9) return false;
    whole = whole * 10 + digit;
  }
  value = static_cast<float>(whole);
  return true;
}

}  // namespace

EntryKind ClassifyEntry(std::string_view text, bool quoted, char delimiter, std::string& scratch, float& value) {
  const std::string_view entry = text;
  if (ReadWholeNumber(text, value)) return EntryKind::Number;
  value = static_cast<float>(MISSING_CODE);
  if (StartsWithLetter(text)) return IsNaAfterLetter(text) ? EntryKind::Missing : EntryKind::Word;
  if (quoted && text.empty()) return EntryKind::Missing;
  if (text.empty() || text == " " || text == "." || TrimBlanks(text) == "NA") return EntryKind::Missing;
  if (delimiter == ';' && std::count(text.begin(), text.end(), ',') == 1 && text.find('.') == std::string_view::npos) {
    scratch.assign(text);
    std::replace(scratch.begin(), scratch.end(), ',', '.');
    text = scratch;
  }
  const TokenNumber number = ReadTokenNumber(text, value);
  if (number == TokenNumber::Number) return EntryKind::Number;
  return number == TokenNumber::NotANumber && IsWord(entry) ? EntryKind::Word : EntryKind::Invalid;
}

}  // namespace quarn
