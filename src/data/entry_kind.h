#pragma once

#include <string>
#include <string_view>

namespace quarn {

// What an entry of a delimited file is by the rules of spreadsheet files: a
// number, missing (empty, " ", ".", "NA", a quoted empty field), a word (a
// letter or a character beyond ASCII in a text that is no number) or none of
// these. With a semicolon as delimiter a decimal comma ("0,5") is a number.
enum class EntryKind { Number, Missing, Word, Invalid };

// `text` is the entry unquoted ("" inside standing for one), `quoted` tells
// that it started with a double quote. The value of a number, MISSING_CODE
// otherwise; `scratch` holds a decimal comma's text while it is read.
EntryKind ClassifyEntry(std::string_view text, bool quoted, char delimiter, std::string& scratch, float& value);

}  // namespace quarn
