#pragma once

#include <cstdint>
#include <string>

#include "data/data_file_format.h"
#include "data/data_set.h"
#include "data/message.h"

namespace quarn {

inline constexpr const char* kDataEditorTitle = "Data Editor";

// The refusals of an import, all under the title "Data Editor".
inline Message ImportRefusal(std::string text) { return Message{kDataEditorTitle, std::move(text)}; }

inline Message ReadFailure(const std::string& path) { return ImportRefusal("The file could not be read: " + path); }

inline std::string InvalidEntryText(std::int64_t row, std::int64_t column) {
  return "Row " + std::to_string(row) + " of Column " + std::to_string(column) + " has an invalid entry for analysis.";
}

inline Message InvalidEntry(std::int64_t row, std::int64_t column) {
  return ImportRefusal(InvalidEntryText(row, column));
}

// Row 1 holds words over columns of numbers: most likely the variable names.
inline Message NamesInFirstRow(std::int64_t column, const std::string& entry) {
  return ImportRefusal(InvalidEntryText(1, column) + " The entry \"" + entry +
                       "\" looks like a variable name: if the first line holds the variable names, check \"First "
                       "line holds variable names\", or --header.");
}

// `column` as ColumnCalled gives it.
inline Message TooManyTexts(const std::string& column, std::size_t most) {
  return ImportRefusal(column + " holds more than " + std::to_string(most) +
                       " different texts, more than its codes can tell apart.");
}

inline Message UnclosedQuote(std::int64_t row, std::int64_t column) {
  return ImportRefusal("Row " + std::to_string(row) + " of Column " + std::to_string(column) +
                       " opens a double quote that is never closed.");
}

inline Message TooManyVariables(std::int64_t row) {
  return ImportRefusal("Row " + std::to_string(row) + " has more than " + std::to_string(MAX_VARIABLES) +
                       " variables.");
}

inline Message LineTooLong(std::int64_t row) {
  return ImportRefusal("Row " + std::to_string(row) + " is longer than " + std::to_string(MAX_LINE_LENGTH) +
                       " characters.");
}

inline Message NamesLineTooLong() {
  return ImportRefusal("The line of variable names is longer than " + std::to_string(MAX_LINE_LENGTH) +
                       " characters.");
}

inline Message TooManyCases(const std::string& path, std::int32_t max_cases) {
  return ImportRefusal("The file has more than " + std::to_string(max_cases) + " cases: " + path);
}

inline Message NotEnoughMemory(const std::string& path) {
  return ImportRefusal("There is not enough memory to import the file: " + path);
}

inline Message EncodingNotRead(const std::string& path, const std::string& encoding) {
  return ImportRefusal("The file is encoded in " + encoding +
                       ", which the import cannot read. Save it as UTF-8 text and import it again: " + path);
}

}  // namespace quarn
