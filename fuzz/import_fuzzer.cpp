// The data file import from any bytes, checked against a second parser of
// the same file format written here as plainly as possible: the file is cut
// into lines first, each line into tokens, each token classified on its own,
// with none of the import's buffering, block reading or column layout.
//
// A file with an entry the plain rules do not read (no number, or one beyond
// the range of a float) is read again by the rules of spreadsheet files:
// quoted fields, "NA", a decimal comma with semicolons, texts (columns of
// texts alone as text codes, the texts of columns of numbers as invalid
// entries), a line of names. The import
// reads most such files in its threaded filling, stretch by stretch, and
// leaves the others (a quoted line end, a refusal after such
// entries, ...) to its one-thread reading of fields: the second parser knows
// neither way, so both are held to it, and the seeds of the corpus start
// the fuzzer on each.
//
// Input: byte 0 chooses the delimiter, a largest number of cases and whether
// the first line holds names; byte 1 the read blocks, and may add a line near
// the largest number of variables before or after the rest, which the fuzzer
// could not reach by itself; the rest is the file. Either both parsers refuse the file with the
// same message, or both give the same data set, cell by cell and bit by bit.
//
// Two kinds of runs cost far more than the small imports the fuzzer grows: a
// line near the longest line length makes a file of 1 MiB, a thousand times
// slower to write and read, and an import on several threads starts threads,
// some thirty times slower. Found by the fuzzer (and it finds them), they
// would soon fill the corpus and take nearly all of the time. So this file is
// built three times: as import_fuzzer, on one thread without such a line; as
// import_threads_fuzzer (QUARN_FUZZ_THREADS), whose files are read on 2 to 4
// threads; and as import_long_line_fuzzer (QUARN_FUZZ_LONG_LINES), in whose
// runs byte 1 always adds such a line.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/data_import.h"
#include "data/windows_1252.h"

namespace {

using quarn::Delimiter;

constexpr std::size_t kLongestLine = 1048576;
constexpr std::size_t kMostVariables = 1000;
constexpr float kMissing = 9999999.0f;

// What the second parser makes of a file: the message, or the lines of cells.
struct Expected {
  std::optional<std::string> message;
  // The refusal is an invalid entry of the plain rules.
  bool invalid_entry = false;
  std::vector<std::vector<float>> lines;
  std::size_t variables = 0;
  std::vector<std::string> names;
  // The texts of each column of texts alone, sorted, by variable from 1.
  std::vector<std::pair<std::size_t, std::vector<std::string>>> texts;
  // The first text and its row of each column of numbers and texts.
  std::vector<std::pair<std::size_t, std::pair<std::size_t, std::string>>> mixed;
};

// The cell of an invalid entry.
const float kInvalid = [] {
  const std::uint32_t bits = 0xFFC00000u;
  float cell = 0.0f;
  std::memcpy(&cell, &bits, sizeof cell);
  return cell;
}();

// CR LF, a lone CR and a lone LF each end a line; the last line needs none.
std::vector<std::string_view> Lines(std::string_view file) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (file[i] != '\r' && file[i] != '\n') continue;
    lines.push_back(file.substr(start, i - start));
    if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < file.size()) lines.push_back(file.substr(start));
  return lines;
}

// Every delimiter separates two tokens; an empty line has none. Tokens
// beyond the one that makes a line too wide are not looked at.
std::vector<std::string_view> Tokens(std::string_view line, char delimiter) {
  std::vector<std::string_view> tokens;
  if (line.empty()) return tokens;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= line.size() && tokens.size() <= kMostVariables; ++i) {
    if (i == line.size() || line[i] == delimiter) {
      tokens.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  return tokens;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks and tabs around an optional sign, digits with at most one "." and
// at least one digit, an optional exponent of E or e, a sign and digits.
bool IsNumberText(std::string_view token) {
  while (!token.empty() && (token.front() == ' ' || token.front() == '\t')) token.remove_prefix(1);
  while (!token.empty() && (token.back() == ' ' || token.back() == '\t')) token.remove_suffix(1);
  std::size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  std::size_t digits = 0;
  bool point = false;
  for (; i < token.size(); ++i) {
    if (IsDigit(token[i])) {
      ++digits;
    } else if (token[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < token.size() && IsDigit(token[i])) {
      ++i;
      ++exponent_digits;
    }
    if (exponent_digits == 0) return false;
  }
  return i == token.size();
}

// The nearest float by the C library, which also skips the leading blanks
// and tabs; empty when it is beyond the largest float.
std::optional<float> NearestFloat(std::string_view token) {
  static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const std::string text(token);
  const float value = ::strtof_l(text.c_str(), nullptr, c_locale);
  if (std::isinf(value)) return std::nullopt;
  return value;
}

std::string InvalidEntry(std::size_t row, std::size_t column) {
  return "Row " + std::to_string(row) + " of Column " + std::to_string(column) + " has an invalid entry for analysis.";
}

// The whole file is looked at before any token: the first line that is too
// long, or the first line beyond the largest number of cases, whichever
// comes first, refuses it.
Expected Parse(std::string_view file, char delimiter, std::int32_t max_cases, const std::string& path) {
  Expected expected;
  const std::vector<std::string_view> lines = Lines(file);
  for (std::size_t row = 1; row <= lines.size(); ++row) {
    if (lines[row - 1].size() > kLongestLine) {
      expected.message = "Row " + std::to_string(row) + " is longer than 1048576 characters.";
      return expected;
    }
    if (row > static_cast<std::size_t>(max_cases)) {
      expected.message = "The file has more than " + std::to_string(max_cases) + " cases: " + path;
      return expected;
    }
  }
  for (std::size_t row = 1; row <= lines.size(); ++row) {
    const std::vector<std::string_view> tokens = Tokens(lines[row - 1], delimiter);
    std::vector<float> cells;
    for (std::size_t column = 1; column <= tokens.size(); ++column) {
      if (column > kMostVariables) {
        expected.message = "Row " + std::to_string(row) + " has more than 1000 variables.";
        return expected;
      }
      const std::string_view token = tokens[column - 1];
      if (token.empty() || token == " " || token == ".") {
        cells.push_back(kMissing);
        continue;
      }
      const std::optional<float> value = IsNumberText(token) ? NearestFloat(token) : std::nullopt;
      if (!value) {
        expected.message = InvalidEntry(row, column);
        expected.invalid_entry = true;
        return expected;
      }
      cells.push_back(*value);
    }
    expected.variables = std::max(expected.variables, cells.size());
    expected.lines.push_back(std::move(cells));
  }
  return expected;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A text without the blanks and tabs around it, unless that leaves nothing.
std::string TextOf(std::string_view entry) {
  const std::string_view trimmed = Trim(entry);
  return std::string(trimmed.empty() ? entry : trimmed);
}

struct Field {
  std::string text;
  bool quoted = false;
};

// A record: its fields, whether a quote was left open, its length.
struct Record {
  std::vector<Field> fields;
  bool unclosed = false;
  std::size_t length = 0;
};

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Records as spreadsheets write them: a field starting with a quote runs to
// the next quote not doubled, delimiters and line ends inside it included;
// what follows the closing quote up to the delimiter belongs to the field.
// A record keeps one field more than a line may have, enough to refuse it;
// the fields after it are passed over.
std::vector<Record> Records(std::string_view text, char delimiter) {
  std::vector<Record> records;
  std::size_t i = 0;
  while (i < text.size()) {
    Record record;
    const auto keep = [&](Field& field) {
      if (record.fields.size() <= kMostVariables) record.fields.push_back(std::move(field));
    };
    const std::size_t start = i;
    if (!IsLineEnd(text[i])) {
      for (;;) {
        Field field;
        if (i < text.size() && text[i] == '"') {
          field.quoted = true;
          ++i;
          bool closed = false;
          while (i < text.size()) {
            const std::size_t quote = std::min(text.find('"', i), text.size());
            field.text += text.substr(i, quote - i);
            i = quote;
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field.text += '"';
              i += 2;
            } else if (i < text.size()) {
              ++i;
              closed = true;
              break;
            }
          }
          if (!closed) {
            keep(field);
            record.unclosed = true;
            break;
          }
        }
        const std::size_t rest = i;
        while (i < text.size() && text[i] != delimiter && !IsLineEnd(text[i])) ++i;
        field.text += text.substr(rest, i - rest);
        keep(field);
        if (i < text.size() && text[i] == delimiter) {
          ++i;
          continue;
        }
        break;
      }
    }
    record.length = i - start;
    if (i < text.size() && text[i] == '\r') {
      ++i;
      if (i < text.size() && text[i] == '\n') ++i;
    } else if (i < text.size() && text[i] == '\n') {
      ++i;
    }
    const bool unclosed = record.unclosed;
    records.push_back(std::move(record));
    if (unclosed) break;
  }
  return records;
}

enum class Kind { Number, Missing, Text, Invalid };

Kind Classify(const Field& field, char delimiter, float& value) {
  value = kMissing;
  std::string text = field.text;
  if ((field.quoted && text.empty()) || text.empty() || text == " " || text == "." || Trim(text) == "NA") {
    return Kind::Missing;
  }
  if (delimiter == ';' && std::count(text.begin(), text.end(), ',') == 1 && text.find('.') == std::string::npos) {
    std::replace(text.begin(), text.end(), ',', '.');
  }
  if (IsNumberText(text)) {
    const std::optional<float> number = NearestFloat(text);
    if (!number) return Kind::Invalid;
    value = *number;
    return Kind::Number;
  }
  return Kind::Text;
}

Expected ParseFields(std::string_view text, char delimiter, std::int32_t max_cases, bool names_given,
                     const std::string& path) {
  Expected expected;
  const std::vector<Record> records = Records(text, delimiter);
  std::vector<std::vector<std::pair<Kind, float>>> kinds;
  for (std::size_t row = 1; row <= records.size(); ++row) {
    const Record& record = records[row - 1];
    if (row > static_cast<std::size_t>(max_cases)) {
      expected.message = "The file has more than " + std::to_string(max_cases) + " cases: " + path;
      return expected;
    }
    if (record.length > kLongestLine) {
      expected.message = "Row " + std::to_string(row) + " is longer than 1048576 characters.";
      return expected;
    }
    std::vector<std::pair<Kind, float>> line;
    for (std::size_t column = 1; column <= record.fields.size() && column <= kMostVariables; ++column) {
      if (record.unclosed && column == record.fields.size()) {
        expected.message = "Row " + std::to_string(row) + " of Column " + std::to_string(column) +
                           " opens a double quote that is never closed.";
        return expected;
      }
      float value = 0.0f;
      const Kind kind = Classify(record.fields[column - 1], delimiter, value);
      if (kind == Kind::Invalid) {
        expected.message = InvalidEntry(row, column);
        return expected;
      }
      line.emplace_back(kind, value);
    }
    if (record.fields.size() > kMostVariables) {
      expected.message = "Row " + std::to_string(row) + " has more than 1000 variables.";
      return expected;
    }
    expected.variables = std::max(expected.variables, line.size());
    kinds.push_back(std::move(line));
  }
  // Which columns hold texts and numbers (the missing code is no number),
  // and whether a line of names was read as row 1.
  const auto is_number = [](const std::pair<Kind, float>& cell) {
    return cell.first == Kind::Number && cell.second != kMissing;
  };
  std::vector<bool> has_text(expected.variables, false);
  std::vector<bool> has_number(expected.variables, false);
  for (const auto& line : kinds) {
    for (std::size_t k = 0; k < line.size(); ++k) {
      has_text[k] = has_text[k] || line[k].first == Kind::Text;
      has_number[k] = has_number[k] || is_number(line[k]);
    }
  }
  if (!names_given && !kinds.empty()) {
    bool row_1_texts = false;
    bool row_1_numbers = false;
    bool names_in_row_1 = false;
    for (std::size_t k = 0; k < kinds[0].size(); ++k) {
      row_1_numbers = row_1_numbers || is_number(kinds[0][k]);
      if (kinds[0][k].first != Kind::Text) continue;
      row_1_texts = true;
      bool text_later = false;
      bool number_later = false;
      for (std::size_t row = 1; row < kinds.size(); ++row) {
        if (k >= kinds[row].size()) continue;
        text_later = text_later || kinds[row][k].first == Kind::Text;
        number_later = number_later || is_number(kinds[row][k]);
      }
      names_in_row_1 = names_in_row_1 || (!text_later && number_later);
    }
    if (names_in_row_1 && row_1_texts && !row_1_numbers) {
      for (std::size_t k = 0; k < kinds[0].size(); ++k) {
        if (kinds[0][k].first != Kind::Text) continue;
        expected.message = InvalidEntry(1, k + 1) + " The entry \"" + TextOf(records[0].fields[k].text) +
                           "\" looks like a variable name: if the first line holds the variable names, check \"First "
                           "line holds variable names\", or --header.";
        return expected;
      }
    }
  }
  for (std::size_t k = 0; k < expected.variables; ++k) {
    if (!has_text[k]) continue;
    std::vector<std::string> texts;
    for (std::size_t row = 0; row < kinds.size(); ++row) {
      if (k >= kinds[row].size() || kinds[row][k].first != Kind::Text) continue;
      texts.push_back(TextOf(records[row].fields[k].text));
    }
    if (has_number[k]) {
      for (std::size_t row = 0; row < kinds.size(); ++row) {
        if (k >= kinds[row].size() || kinds[row][k].first != Kind::Text) continue;
        expected.mixed.emplace_back(k + 1, std::pair(row + 1, TextOf(records[row].fields[k].text)));
        break;
      }
      continue;
    }
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    expected.texts.emplace_back(k + 1, texts);
  }
  for (std::size_t row = 0; row < kinds.size(); ++row) {
    std::vector<float> cells;
    for (std::size_t k = 0; k < kinds[row].size(); ++k) {
      float cell = kinds[row][k].second;
      if (kinds[row][k].first == Kind::Text) {
        cell = kInvalid;
        const std::string entry = TextOf(records[row].fields[k].text);
        for (const auto& [variable, texts] : expected.texts) {
          if (variable != k + 1) continue;
          cell = static_cast<float>(std::lower_bound(texts.begin(), texts.end(), entry) - texts.begin() + 1);
        }
      }
      cells.push_back(cell);
    }
    expected.lines.push_back(std::move(cells));
  }
  return expected;
}

// The encodings that are refused before anything is read.
std::optional<std::string> Encoding(std::string_view file) {
  if (file.substr(0, 4) == std::string_view("\xFF\xFE\0\0", 4)) return "UTF-32 (little-endian)";
  if (file.substr(0, 4) == std::string_view("\0\0\xFE\xFF", 4)) return "UTF-32 (big-endian)";
  if (file.substr(0, 2) == "\xFF\xFE") return "UTF-16 (little-endian)";
  if (file.substr(0, 2) == "\xFE\xFF") return "UTF-16 (big-endian)";
  const std::string_view sample = file.substr(0, 4096);
  const std::size_t pairs = sample.size() / 2;
  if (pairs < 8) return std::nullopt;
  std::size_t even = 0;
  std::size_t odd = 0;
  for (std::size_t k = 0; k < pairs; ++k) {
    even += sample[2 * k] == '\0';
    odd += sample[2 * k + 1] == '\0';
  }
  if (2 * odd >= pairs && even == 0) return "UTF-16 (little-endian)";
  if (2 * even >= pairs && odd == 0) return "UTF-16 (big-endian)";
  return std::nullopt;
}

// The bytes of a file in an encoding the import reads as it reads them: the
// byte-order mark, the line of names, the plain rules and, after an invalid
// entry, the rules of spreadsheet files.
Expected ParseBytes(std::string_view file, char delimiter, std::int32_t max_cases, bool names_given,
                    const std::string& path) {
  if (file.substr(0, 3) == "\xEF\xBB\xBF") file.remove_prefix(3);
  std::vector<std::string> names;
  if (names_given) {
    std::size_t end = 0;
    bool quoted = false;
    while (end < file.size() && (quoted || !IsLineEnd(file[end]))) quoted = quoted != (file[end++] == '"');
    if (end > kLongestLine) {
      Expected refused;
      refused.message = "The line of variable names is longer than 1048576 characters.";
      return refused;
    }
    // A name for each variable there can be, 1000 at most.
    const std::vector<Record> first = Records(file.substr(0, end), delimiter);
    const std::vector<Field> no_fields;
    const std::vector<Field>& fields = first.empty() ? no_fields : first[0].fields;
    for (std::size_t k = 0; k < fields.size() && k < kMostVariables; ++k) {
      const Field& field = fields[k];
      std::string name(Trim(field.text));
      if (!field.quoted && name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        std::string unquoted;
        for (std::size_t at = 1; at + 1 < name.size(); ++at) {
          unquoted += name[at];
          if (name[at] == '"' && name[at + 1] == '"') ++at;
        }
        name = unquoted;
      }
      names.push_back(name);
    }
    if (end < file.size() && file[end] == '\r') {
      ++end;
      if (end < file.size() && file[end] == '\n') ++end;
    } else if (end < file.size() && file[end] == '\n') {
      ++end;
    }
    file.remove_prefix(end);
  }
  Expected expected = Parse(file, delimiter, max_cases, path);
  if (expected.invalid_entry) expected = ParseFields(file, delimiter, max_cases, names_given, path);
  if (!expected.message) expected.names = names;
  return expected;
}

bool IsUtf8(std::string_view text) { return quarn::FirstNonUtf8Byte(text) == std::string_view::npos; }

// Whether what the file gave, its names and texts or its refusal, holds text
// that is not UTF-8.
bool HoldsOtherThanUtf8(const Expected& expected) {
  if (expected.message) return !IsUtf8(*expected.message);
  const auto all_utf8 = [](const std::vector<std::string>& texts) {
    return std::all_of(texts.begin(), texts.end(), IsUtf8);
  };
  if (!all_utf8(expected.names)) return true;
  for (const auto& [variable, texts] : expected.texts) {
    if (!all_utf8(texts)) return true;
  }
  for (const auto& [variable, first] : expected.mixed) {
    if (!IsUtf8(first.second)) return true;
  }
  return false;
}

// The file as the import reads it: the encoding, then its bytes, or where
// their names or texts are not UTF-8 and no byte-order mark says the file is,
// the file read as
// Windows-1252 (the code page's table is the import's own, held to the
// standard's by its tests); then a line of names one name short of the lines
// of values, with none short and the last column not missing throughout,
// names the columns from the second on.
Expected ParseFile(std::string_view file, char delimiter, std::int32_t max_cases, bool names_given,
                   const std::string& path) {
  if (const std::optional<std::string> encoding = Encoding(file)) {
    Expected refused;
    refused.message = "The file is encoded in " + *encoding +
                      ", which the import cannot read. Save it as UTF-8 text and import it again: " + path;
    return refused;
  }
  Expected expected = ParseBytes(file, delimiter, max_cases, names_given, path);
  if (HoldsOtherThanUtf8(expected) && file.substr(0, 3) != "\xEF\xBB\xBF") {
    expected = ParseBytes(quarn::Windows1252AsUtf8(file), delimiter, max_cases, names_given, path);
  }
  if (expected.message || expected.names.size() + 1 != expected.variables || expected.variables < 2) return expected;
  const std::size_t last = expected.variables - 1;
  bool last_missing_throughout = true;
  for (const std::vector<float>& cells : expected.lines) {
    if (!cells.empty() && cells.size() < expected.variables) return expected;
    last_missing_throughout = last_missing_throughout && !cells.empty() && cells[last] == kMissing;
  }
  if (!last_missing_throughout) expected.names.insert(expected.names.begin(), std::string());
  return expected;
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "import differs from the second parser: %s\n", what.c_str());
  std::abort();
}

void Compare(const std::variant<quarn::DataSet, quarn::Message>& imported, const Expected& expected) {
  if (const quarn::Message* message = std::get_if<quarn::Message>(&imported)) {
    if (message->title != "Data Editor") Fail("title " + message->title);
    if (!expected.message) Fail("refused with \"" + message->text + "\", expected a data set");
    if (message->text != *expected.message) Fail("\"" + message->text + "\", expected \"" + *expected.message + "\"");
    return;
  }
  if (expected.message) Fail("imported, expected \"" + *expected.message + "\"");
  const quarn::DataSet& data = std::get<quarn::DataSet>(imported);
  if (data.VariableNames() != expected.names) Fail("the names of the first line");
  for (std::int32_t variable = 1; variable <= data.VariableCount(); ++variable) {
    const quarn::TextCodes* codes = data.CodesOf(variable);
    const auto want = std::find_if(expected.texts.begin(), expected.texts.end(),
                                   [&](const auto& texts) { return texts.first == static_cast<std::size_t>(variable); });
    if ((codes != nullptr) != (want != expected.texts.end()) || (codes != nullptr && codes->texts != want->second)) {
      Fail("the texts of variable " + std::to_string(variable));
    }
    const quarn::InvalidEntries* invalid = data.InvalidEntriesOf(variable);
    const auto mixed = std::find_if(expected.mixed.begin(), expected.mixed.end(), [&](const auto& first) {
      return first.first == static_cast<std::size_t>(variable);
    });
    if ((invalid != nullptr) != (mixed != expected.mixed.end()) ||
        (invalid != nullptr && (static_cast<std::size_t>(invalid->first_row) != mixed->second.first ||
                                invalid->first_text != mixed->second.second))) {
      Fail("the first text of variable " + std::to_string(variable));
    }
  }
  if (static_cast<std::size_t>(data.CaseCount()) != expected.lines.size()) {
    Fail("cases " + std::to_string(data.CaseCount()) + ", expected " + std::to_string(expected.lines.size()));
  }
  if (static_cast<std::size_t>(data.VariableCount()) != expected.variables) {
    Fail("variables " + std::to_string(data.VariableCount()) + ", expected " + std::to_string(expected.variables));
  }
  const std::int32_t last = std::min<std::int32_t>(data.VariableCount() + 1, quarn::MAX_VARIABLES);
  std::vector<float> scratch;
  for (std::int32_t variable = 1; variable <= last; ++variable) {
    const std::span<const float> column = data.Column(variable, scratch);
    if (column.size() != expected.lines.size()) Fail("column size of variable " + std::to_string(variable));
    for (std::size_t row = 0; row < expected.lines.size(); ++row) {
      const std::vector<float>& cells = expected.lines[row];
      const std::size_t k = static_cast<std::size_t>(variable - 1);
      const float want = k < cells.size() ? cells[k] : 0.0f;
      const float cell = data.Cell(static_cast<std::int32_t>(row + 1), variable);
      if (!SameBits(cell, want) || !SameBits(column[row], want)) {
        Fail("cell (" + std::to_string(row + 1) + ", " + std::to_string(variable) + ") " + std::to_string(cell) +
             ", expected " + std::to_string(want));
      }
    }
  }
}

// The file each run writes and imports, one per process, removed at exit.
struct ScratchFile {
  ScratchFile() {
    const char* folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(folder) + "/quarn_import_fuzz_" + std::to_string(::getpid()) + ".txt";
  }
  ~ScratchFile() { std::remove(path.c_str()); }
  std::string path;
};

// Appends a line of `length` characters: zeros ending in a 1, or delimiters
// only.
void AppendLongLine(std::string& file, std::size_t length, bool delimiters, char delimiter) {
  if (delimiters) {
    file.append(length, delimiter);
    return;
  }
  file.append(length - 1, '0');
  file += '1';
}

// A line of `count` tokens "1".
std::string WideLine(std::size_t count, char delimiter) {
  std::string line = "1";
  for (std::size_t i = 1; i < count; ++i) {
    line += delimiter;
    line += '1';
  }
  return line;
}

#ifdef QUARN_FUZZ_LONG_LINES
constexpr bool kLongLineRuns = true;
#else
constexpr bool kLongLineRuns = false;
#endif
#ifdef QUARN_FUZZ_THREADS
constexpr bool kThreadRuns = true;
#else
constexpr bool kThreadRuns = false;
#endif

// How one run imports: the file, the threads and the size of the read blocks.
struct Run {
  std::string file;
  std::int32_t threads = 1;
  std::size_t block_size = quarn::kImportBlockSize;
};

// Byte 1 of import_fuzzer: bit 2 chooses read blocks of a few characters, so
// that every boundary of the import is met (1 to 32 characters and one for
// every 32 of the file, so that a file is read in at most about 32 blocks, not
// in thousands of reads); a high half of 3 adds a line of 998 to 1002 tokens
// (bits 0-2 choose the count), after the rest when bit 3 is set. In
// import_threads_fuzzer the blocks are always small, so that a file of
// several blocks is read in as many stretches at once, and bits 0-1 choose
// 2 to 4 threads.
Run OrdinaryRun(std::uint8_t shape, std::string rest, char delimiter) {
  Run run{std::move(rest), kThreadRuns ? 2 + (shape & 3) % 3 : 1, quarn::kImportBlockSize};
  if (shape >> 4 == 3) {
    const std::string wide = WideLine(kMostVariables - 2 + (shape & 7) % 5, delimiter);
    run.file = (shape & 8) != 0 ? run.file + "\r\n" + wide : wide + "\r\n" + run.file;
  }
  if (kThreadRuns || (shape & 4) != 0) run.block_size = std::size_t{1} + (shape >> 3) + run.file.size() / 32;
  return run;
}

// Byte 1 of import_long_line_fuzzer: a line of kLongestLine - 2 to + 2
// characters; bit 0 of delimiters rather than of zeros, bit 1 after the rest
// rather than before, bits 2-4 the length, bits 5-6 1 to 4 threads, bit 7
// blocks of 4 KiB, so that the line crosses blocks and stretches.
// The file is put together in one string of its size: each copy of 1 MiB
// costs as much as a small run.
Run LongLineRun(std::uint8_t choice, const std::string& rest, char delimiter) {
  const std::size_t length = kLongestLine - 2 + ((choice >> 2) & 7) % 5;
  const bool after_rest = (choice & 2) != 0;
  Run run{std::string(), 1 + ((choice >> 5) & 3), (choice & 0x80) != 0 ? std::size_t{4096} : quarn::kImportBlockSize};
  run.file.reserve(rest.size() + 2 + length);
  if (after_rest) run.file += rest + "\r\n";
  AppendLongLine(run.file, length, (choice & 1) != 0, delimiter);
  if (!after_rest) run.file += "\r\n" + rest;
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 2) return 0;
  const Delimiter delimiter = static_cast<Delimiter>(bytes[0] % 4);
  const char delimiter_character = quarn::DelimiterCharacter(delimiter);
  // Half of the values of bits 2-4 of byte 0 set a largest number of cases
  // of 1 to 4; bit 5 tells that the first line holds the names.
  const std::int32_t case_limit = (bytes[0] / 4) % 8;
  const bool names_given = (bytes[0] & 32) != 0;
  const std::int32_t max_cases = case_limit < 4 ? INT32_MAX : case_limit - 3;
  std::string rest(reinterpret_cast<const char*>(bytes + 2), size - 2);
  const Run run = kLongLineRuns ? LongLineRun(bytes[1], rest, delimiter_character)
                                : OrdinaryRun(bytes[1], std::move(rest), delimiter_character);

  static const ScratchFile scratch;
  const std::string& path = scratch.path;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) std::abort();
  if (std::fwrite(run.file.data(), 1, run.file.size(), out) != run.file.size() || std::fclose(out) != 0) std::abort();
  const quarn::ImportOptions options{
      .threads = run.threads, .header = names_given, .max_cases = max_cases, .block_size = run.block_size};
  const std::variant<quarn::DataSet, quarn::Message> imported = quarn::ImportDataFile(path, delimiter, options);
  Compare(imported, ParseFile(run.file, delimiter_character, max_cases, names_given, path));
  return 0;
}
