#pragma once

#include <cstddef>

namespace quarn {

// With a semicolon a number may have a decimal comma ("0,5"), as spreadsheets
// write them where the comma is the decimal separator. Whitespace: any run
// of blanks and tabs separates two values, and those at the start and end of
// a line separate nothing, as R's read.table reads a file; with Space every
// single blank separates two values.
enum class Delimiter { Space, Comma, Tab, Semicolon, Whitespace };

// The one character that separates values; a blank for Whitespace, whose
// runs of blanks and tabs only the reading of fields reads.
inline char DelimiterCharacter(Delimiter delimiter) {
  switch (delimiter) {
    case Delimiter::Comma: return ',';
    case Delimiter::Tab: return '\t';
    case Delimiter::Semicolon: return ';';
    case Delimiter::Space:
    case Delimiter::Whitespace: break;
  }
  return ' ';
}

// The most characters a line of a data file may have, its line end not counted.
inline constexpr std::size_t MAX_LINE_LENGTH = 1048576;

// The size of the blocks in which the import reads a file.
inline constexpr std::size_t kImportBlockSize = std::size_t{1} << 20;

}  // namespace quarn
