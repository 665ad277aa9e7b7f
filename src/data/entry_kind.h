#pragma once

#include <string>
#include <string_view>
#include <cstddef>

namespace quarn {

// What an entry of a delimited file is by the rules of spreadsheet files: a
// number, missing (empty, " ", ".", "NA", a quoted empty field) or a text
// (anything else: a word, a date, a time, an identifier such as 12345-6789,
// a lone sign); Invalid only for a number beyond the range of a 32-bit
// float, which no cell can hold. With a semicolon as delimiter a decimal
// comma ("0,5") is a number.
enum class EntryKind { Number, Missing, Text, Invalid };

// `text` is the entry unquoted ("" inside standing for one), `quoted` tells
// that it started with a double quote. The value of a number, MISSING_CODE
// otherwise; `scratch` holds a decimal comma's text while it is read.
EntryKind ClassifyEntry(std::string_view text, bool quoted, char delimiter, std::string& scratch, float& value);

// A number starts with a blank, a tab, a sign, a digit or a point: a text
// that starts with a letter is "NA" (blanks and tabs after it allowed) or a
// text. The common case of ClassifyEntry, told without reading a number.
inline bool StartsWithLetter(std::string_view text) {
  return !text.empty() && static_cast<unsigned char>((text.front() | 0x20) - 'a') < 26;
}
inline bool IsNaAfterLetter(std::string_view text) {
  if (text.size() < 2 || text[0] != 'N' || text[1] != 'A') return false;
  for (std::size_t k = 2; k < text.size(); ++k) {
    if (text[k] != ' ' && text[k] != '\t') return false;
  }
  return true;
}

// The text a text entry stands for: without the blanks and tabs around it,
// or as it stands when it is nothing else.
std::string_view TextOfEntry(std::string_view entry);

}  // namespace quarn
