#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_set.h"

namespace quarn {

// One field of a line as a spreadsheet writes it: a field that starts with a
// double quote runs to the next lone double quote, "" inside standing for
// one, and may hold delimiters and line ends.
struct Field {
  std::string text;
  bool quoted = false;
};

// Reads a text line by line into fields. A line ends at CR LF, a lone CR or
// a lone LF outside quotes; a line end after the last line does not start
// another line. An empty line has no fields; otherwise every delimiter
// separates two fields. With `runs_of_blanks` the delimiter is any run of
// blanks and tabs, and blanks and tabs at the start and end of a line
// separate nothing, as R's read.table reads a file: a line of blanks alone
// has no fields.
class RecordReader {
public:
  RecordReader(std::string_view text, char delimiter, bool runs_of_blanks = false)
      : text_(text), delimiter_(delimiter), runs_of_blanks_(runs_of_blanks) {}

  bool AtEnd() const { return position_ >= text_.size(); }
  // Reads the next line, of `count` fields: fields[k] holds field k for k
  // up to kFieldsKept - 2, and the last place the last field (no line has
  // more than MAX_VARIABLES variables, so that the fields beyond are only
  // counted). The vector grows as needed and keeps its strings for the next
  // line. False when a quote opened in the line is never closed.
  bool Next(std::vector<Field>& fields, std::size_t& count);
  static constexpr std::size_t kFieldsKept = MAX_VARIABLES + 1;
  // The characters of the line last read, its line end not counted.
  std::size_t LineLength() const { return line_length_; }
  // Where the next line starts.
  std::size_t Position() const { return position_; }

private:
  bool IsLineEnd(char c) const { return c == '\r' || c == '\n'; }
  bool IsDelimiter(char c) const { return runs_of_blanks_ ? c == ' ' || c == '\t' : c == delimiter_; }
  // With runs of blanks: moves past the blanks and tabs at `at`.
  void SkipBlanks(std::size_t& at) const {
    while (runs_of_blanks_ && at < text_.size() && (text_[at] == ' ' || text_[at] == '\t')) ++at;
  }

  std::string_view text_;
  char delimiter_;
  bool runs_of_blanks_;
  std::size_t position_ = 0;
  std::size_t line_length_ = 0;
};

// The fields of one line, unquoted, blanks and tabs around them removed:
// the names of a first line of variable names, up to MAX_VARIABLES of them
// (a name beyond names no variable). `runs_of_blanks` as for RecordReader.
std::vector<std::string> SplitNames(std::string_view line, char delimiter, bool runs_of_blanks = false);

// The text without blanks and tabs at its start and end.
inline std::string_view TrimBlanks(std::string_view text) {
  const auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace quarn
