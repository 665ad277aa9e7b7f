/*
 * Decides what an entry is by cheap tests first and leaves the general number reader for what they
 * do not settle. The value is set to the missing code right after the digits test, so the early
 * returns for texts and missing entries already carry it.
 */
#include "data/entry_kind.h"

#include <algorithm>
#include <cstdint>

#include "data/data_set.h"
#include "data/delimited_record.h"
#include "numbers/number_text.h"

namespace quarn {

namespace {

// Digits alone, up to seven of them: the common response codes, whose float
// is exact.
bool ReadWholeNumber(std::string_view text, float& value) {
  if (text.empty() || text.size() > 7) return false;
  std::uint32_t whole = 0;
  for (const char c : text) {
    // A character below '0' wraps to a large unsigned number, so one comparison rejects both
    // sides.
    const unsigned digit = static_cast<unsigned char>(c) - '0';
    if (digit > 9) return false;
    whole = whole * 10 + digit;
  }
  value = static_cast<float>(whole);
  return true;
}

}  // namespace

EntryKind ClassifyEntry(std::string_view text, bool quoted, char delimiter, std::string& scratch, float& value) {
  if (ReadWholeNumber(text, value)) return EntryKind::Number;
  value = static_cast<float>(MISSING_CODE);
  if (StartsWithLetter(text)) return IsNaAfterLetter(text) ? EntryKind::Missing : EntryKind::Text;
  if (quoted && text.empty()) return EntryKind::Missing;
  if (text.empty() || text == " " || text == "." || TrimBlanks(text) == "NA") return EntryKind::Missing;
  // With a semicolon "1,5" is read as 1.5, but "1,234.5" and "1,2,3" are passed on unchanged.
  // After the replacement the view points into scratch.
  if (delimiter == ';' && std::count(text.begin(), text.end(), ',') == 1 && text.find('.') == std::string_view::npos) {
    scratch.assign(text);
    std::replace(scratch.begin(), scratch.end(), ',', '.');
    text = scratch;
  }
  switch (ReadTokenNumber(text, value)) {
    case TokenNumber::Number: return EntryKind::Number;
    case TokenNumber::NotANumber: break;
    case TokenNumber::OutOfRange: return EntryKind::Invalid;
  }
  value = static_cast<float>(MISSING_CODE);
  return EntryKind::Text;
}

std::string_view TextOfEntry(std::string_view entry) {
  const std::string_view trimmed = TrimBlanks(entry);
  return trimmed.empty() ? entry : trimmed;
}

}  // namespace quarn
