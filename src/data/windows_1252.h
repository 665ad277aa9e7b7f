#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "data/data_set.h"

namespace quarn {

// The length of the well-formed UTF-8 sequence of one character that starts
// at text[at] (1 for an ASCII byte), or 0 where there is none: a stray or
// missing continuation byte, an overlong form, a surrogate, a code point
// above U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

// Where the first byte of a text lies that is not part of well-formed UTF-8
// (a stray or missing continuation byte, an overlong form, a surrogate, a
// code point above U+10FFFF); npos for a text that is UTF-8 throughout.
std::size_t FirstNonUtf8Byte(std::string_view text);

// A Windows-1252 text as UTF-8: 0x80 to 0x9F as that code page has them
// (0x80 the euro sign, 0x92 the right single quotation mark ...), the five
// bytes it leaves undefined as the C1 controls of the same number, as
// browsers decode the code page, and 0xA0 to 0xFF as Latin-1.
std::string Windows1252AsUtf8(std::string_view text);

// Whether every text a data set took from its file is UTF-8: the names, the
// texts of its text columns and the first texts of its mixed columns.
bool TextsAreUtf8(const DataSet& data);

}  // namespace quarn
