#include "data/delimited_record.h"

#include <algorithm>

namespace quarn {

bool RecordReader::Next(std::vector<Field>& fields, std::size_t& count) {
  count = 0;
  const std::size_t start = position_;
  const std::size_t size = text_.size();
  std::size_t& at = position_;
  bool closed = true;
  SkipBlanks(at);
  if (at < size && !IsLineEnd(text_[at])) {
    for (;;) {
      // The fields after the last one kept share its place.
      const std::size_t place = std::min(count++, kFieldsKept - 1);
      if (fields.size() == place) fields.emplace_back();
      Field& field = fields[place];
      field.text.clear();
      field.quoted = at < size && text_[at] == '"';
      if (field.quoted) {
        ++at;
        closed = false;
        while (at < size) {
          const char c = text_[at++];
          if (c != '"') {
            field.text.push_back(c);
          } else if (at < size && text_[at] == '"') {
            field.text.push_back('"');
            ++at;
          } else {
            closed = true;
            break;
          }
        }
        if (!closed) break;
      }
      // Characters after a closing quote are kept as they stand.
      const std::size_t rest = at;
      while (at < size && !IsDelimiter(text_[at]) && !IsLineEnd(text_[at])) ++at;
      field.text.append(text_.substr(rest, at - rest));
      if (at < size && IsDelimiter(text_[at])) {
        ++at;
        SkipBlanks(at);
        if (runs_of_blanks_ && (at == size || IsLineEnd(text_[at]))) break;
        continue;
      }
      break;
    }
  }
  line_length_ = at - start;
  if (at < size && text_[at] == '\r') {
    ++at;
    if (at < size && text_[at] == '\n') ++at;
  } else if (at < size && text_[at] == '\n') {
    ++at;
  }
  return closed;
}

std::vector<std::string> SplitNames(std::string_view line, char delimiter, bool runs_of_blanks) {
  RecordReader reader(line, delimiter, runs_of_blanks);
  std::vector<Field> fields;
  std::size_t count = 0;
  reader.Next(fields, count);
  std::vector<std::string> names;
  for (std::size_t k = 0; k < std::min<std::size_t>(count, MAX_VARIABLES); ++k) {
    std::string_view name = TrimBlanks(fields[k].text);
    // A name in quotes after a blank, as in "id", "score".
    if (!fields[k].quoted && name.size() >= 2 && name.front() == '"' && name.back() == '"') {
      std::string unquoted;
      for (std::size_t at = 1; at + 1 < name.size(); ++at) {
        unquoted.push_back(name[at]);
        if (name[at] == '"' && name[at + 1] == '"') ++at;
      }
      names.push_back(std::move(unquoted));
      continue;
    }
    names.emplace_back(name);
  }
  return names;
}

}  // namespace quarn
