#pragma once

#include <string>
#include <string_view>

#include "data/message.h"

namespace quarn {

// The text with every control character written as C writes it in a string
// literal (\n, \r, \t, otherwise \xhh) and the backslash doubled, so that it
// fills exactly one line whatever it holds. Bytes from 0x80 up are kept, so
// that UTF-8 names read as typed.
std::string EscapeControlCharacters(std::string_view text);

// A message box of the desktop program as one line of standard error:
// "TITLE: TEXT" and a line end.
std::string MessageLine(const Message& message);

}  // namespace quarn
