#include "data/token_fill.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "data/data_file_format.h"
#include "data/delimited_record.h"
#include "data/entry_kind.h"
#include "data/file_start.h"
#include "numbers/number_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarn {

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

bool IsMissingToken(std::string_view token) { return token.empty() || token == " " || token == "."; }

// The end of the complete lines among buffer[begin..end - 1]. A CR at the
// very end may be the first half of a CR LF whose LF is not read yet, unless
// nothing more is to come.
std::size_t CompleteLinesEnd(const char* buffer, std::size_t begin, std::size_t end, bool at_end) {
  std::size_t cut = end;
  if (!at_end && cut > begin && buffer[cut - 1] == '\r') --cut;
  while (cut > begin && !IsLineEnd(buffer[cut - 1])) --cut;
  if (cut > begin && buffer[cut - 1] == '\r' && cut < end && buffer[cut] == '\n') ++cut;
  return cut;
}

#if defined(__SSE2__)
// Sixteen characters that are eight tokens of one digit, each with the
// delimiter after it, as in a file of item responses: their values at once.
[[gnu::always_inline]] inline bool ReadEightDigitTokens(const char* text, char delimiter, float* cells) {
  const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  const __m128i digits = _mm_sub_epi8(characters, _mm_set1_epi8('0'));
  const __m128i nine = _mm_set1_epi8(9);
  const int is_digit = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(digits, nine), nine));
  const int is_delimiter = _mm_movemask_epi8(_mm_cmpeq_epi8(characters, _mm_set1_epi8(delimiter)));
  if (((is_digit & 0x5555) | (is_delimiter & 0xAAAA)) != 0xFFFF) return false;
  const __m128i values = _mm_and_si128(digits, _mm_set1_epi16(0x00FF));
  const __m128i zero = _mm_setzero_si128();
  _mm_storeu_ps(cells, _mm_cvtepi32_ps(_mm_unpacklo_epi16(values, zero)));
  _mm_storeu_ps(cells + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(values, zero)));
  return true;
}
#endif

// Classifies the tokens of complete lines and stores the lines, counting
// them down from the plan.
class LineFiller {
public:
  LineFiller(const FillPlan& plan, char delimiter, DataSet& data)
      : plan_(plan),
        delimiter_(delimiter),
        widest_(static_cast<std::size_t>(data.VariableCount())),
        data_(data),
        line_cell_(plan.first_line_cell) {
    for (const char c : {'"', '\r', '\n'}) ends_quoted_run_[static_cast<unsigned char>(c)] = true;
  }

  // Reads the lines of text[0..size - 1]; the last character is a line end.
  // False at a refusal, which outcome() then tells.
  bool ReadLines(const char* text, std::size_t size);

  // The row that the next line is.
  std::int64_t NextRow() const { return static_cast<std::int64_t>(plan_.first_case + lines_) + 1; }

  bool Stop(FillOutcome::Kind kind, std::int64_t column = 0) {
    outcome_.kind = kind;
    outcome_.row = NextRow();
    outcome_.column = column;
    return false;
  }
  // Every line of the plan read: the outcome of the whole stretch.
  FillOutcome Finish() {
    const LineWidthCounts& left = *plan_.lines_of_width;
    if (std::any_of(left.begin(), left.end(), [](std::int64_t lines) { return lines != 0; })) {
      Stop(plan_.strict ? FillOutcome::Kind::Inconsistent : FillOutcome::Kind::ReadFailure);
    }
    return std::move(outcome_);
  }
  FillOutcome& outcome() { return outcome_; }

private:
  bool StoreLine(std::size_t tokens);
  // The entry at `token` that is no plain number or missing token: read by
  // the rules of spreadsheet files into cells_[column]. An entry in quotes
  // is read from its start, any other ends at p; p is left at the delimiter
  // or line end after it. False at a refusal. Kept out of the loop of plain
  // tokens, which it would slow.
  [[gnu::noinline]] bool ReadFieldEntry(const char* line_start, const char* token, const char*& p, std::size_t column);
  // A refusal at a token of the line that starts at line_start: a line too
  // long for the reading is refused as that, before any of its tokens.
  bool RefuseToken(const char* line_start, const char* token, FillOutcome::Kind kind, std::size_t column);

  const FillPlan& plan_;
  const char delimiter_;
  const std::size_t widest_;
  DataSet& data_;
  std::size_t lines_ = 0;
  std::size_t line_cell_;
  FillOutcome outcome_;
  std::array<float, MAX_VARIABLES> cells_{};
  std::string unquoted_;
  std::string scratch_;
  // The characters that end a run of a quoted field's text: the quote and
  // the line ends.
  std::array<bool, 256> ends_quoted_run_{};
};

bool LineFiller::ReadFieldEntry(const char* line_start, const char* token, const char*& p, std::size_t column) {
  outcome_.field_entries = true;
  const bool quoted = *token == '"';
  std::string_view text;
  if (!quoted) {
    text = std::string_view(token, static_cast<std::size_t>(p - token));
  } else {
    // The field runs to the next lone double quote; what follows that quote
    // up to the delimiter belongs to it as it stands. Most quoted fields end
    // at that quote and hold none inside: their text stands in the line.
    p = token + 1;
    while (!ends_quoted_run_[static_cast<unsigned char>(*p)]) ++p;
    const bool ends_at_quote = *p == '"' && (p[1] == delimiter_ || IsLineEnd(p[1]));
    if (ends_at_quote) {
      text = std::string_view(token + 1, static_cast<std::size_t>(p - token - 1));
      ++p;
    } else {
      unquoted_.assign(token + 1, p);
      for (;;) {
        const char c = *p;
        if (IsLineEnd(c)) return Stop(FillOutcome::Kind::NeedsFields);
        ++p;
        if (c != '"') {
          unquoted_.push_back(c);
        } else if (*p == '"') {
          unquoted_.push_back('"');
          ++p;
        } else {
          break;
        }
      }
      const char* const rest = p;
      while (*p != delimiter_ && !IsLineEnd(*p)) ++p;
      unquoted_.append(rest, static_cast<std::size_t>(p - rest));
      text = unquoted_;
    }
  }
  if (StartsWithLetter(text)) {
    // "NA" or a text, as ClassifyEntry tells, without reading a number.
    if (IsNaAfterLetter(text)) {
      cells_[column] = static_cast<float>(MISSING_CODE);
      return true;
    }
    // Only blanks and tabs after it are to go.
    while (text.back() == ' ' || text.back() == '\t') text.remove_suffix(1);
    if (!outcome_.words.AddWord(column + 1, static_cast<std::int64_t>(lines_), text, cells_[column])) {
      return Stop(FillOutcome::Kind::NeedsFields);
    }
    return true;
  }
  float value = 0.0f;
  switch (ClassifyEntry(text, quoted, delimiter_, scratch_, value)) {
    case EntryKind::Invalid: return RefuseToken(line_start, token, FillOutcome::Kind::InvalidEntry, column);
    case EntryKind::Text:
      if (!outcome_.words.AddWord(column + 1, static_cast<std::int64_t>(lines_), TextOfEntry(text), value)) {
        return Stop(FillOutcome::Kind::NeedsFields);
      }
      break;
    case EntryKind::Number:
    case EntryKind::Missing: break;
  }
  cells_[column] = value;
  return true;
}

bool LineFiller::RefuseToken(const char* line_start, const char* token, FillOutcome::Kind kind, std::size_t column) {
  const char* line_end = token;
  while (!IsLineEnd(*line_end)) ++line_end;
  if (static_cast<std::size_t>(line_end - line_start) > MAX_LINE_LENGTH) return Stop(FillOutcome::Kind::LineTooLong);
  return Stop(kind, static_cast<std::int64_t>(column) + 1);
}

bool LineFiller::StoreLine(std::size_t tokens) {
  std::int64_t& left = (*plan_.lines_of_width)[tokens];
  --left;
  if (plan_.strict && left < 0) return Stop(FillOutcome::Kind::Inconsistent);
  const std::size_t case_index = plan_.first_case + lines_;
  const std::span<const float> cells(cells_.data(), tokens);
  if (lines_ == 0 && plan_.at_file_start) outcome_.first_line_numbers = CountNumberCells(cells) > 0;
  if (!data_.StoreLine(case_index, line_cell_, cells)) {
    return Stop(plan_.strict ? FillOutcome::Kind::Inconsistent : FillOutcome::Kind::ReadFailure);
  }
  line_cell_ += data_.LineCellsOf(tokens);
  if (tokens < widest_) {
    std::int64_t& first = tokens == 0 ? outcome_.first_empty_row : outcome_.first_short_row;
    if (first == 0) first = NextRow();
  }
  ++lines_;
  return true;
}

// One look at each character: runs of one-digit tokens, and a whole number
// of up to seven digits followed by the delimiter or the line end, the
// common response codes, are read here; any other token goes to the general
// reading of its text.
bool LineFiller::ReadLines(const char* text, std::size_t size) {
  const char* p = text;
  const char* const stop = text + size;
  const char delimiter = delimiter_;
  while (p < stop) {
    const char* const line_start = p;
    std::size_t tokens = 0;
    if (!IsLineEnd(*p)) {
      for (;;) {
        if (tokens == widest_) {
          return RefuseToken(line_start, p,
                             widest_ == static_cast<std::size_t>(MAX_VARIABLES) ? FillOutcome::Kind::TooManyVariables
                                                                                : FillOutcome::Kind::ReadFailure,
                             tokens);
        }
        const char* const token = p;
        unsigned digit = static_cast<unsigned char>(*p) - '0';
        if (digit < 10) {
#if defined(__SSE2__)
          if (stop - p >= 16 && widest_ - tokens >= 8 && ReadEightDigitTokens(p, delimiter, cells_.data() + tokens)) {
            tokens += 8;
            p += 16;
            continue;
          }
#endif
          // One digit and the delimiter: most tokens of most files.
          if (p[1] == delimiter) {
            cells_[tokens++] = static_cast<float>(digit);
            p += 2;
            continue;
          }
          std::uint32_t whole = digit;
          ++p;
          while ((digit = static_cast<unsigned char>(*p) - '0') < 10 && p - token < 7) {
            whole = whole * 10 + digit;
            ++p;
          }
          const char next = *p;
          if (next == delimiter) {
            cells_[tokens++] = static_cast<float>(whole);
            ++p;
            continue;
          }
          if (IsLineEnd(next)) {
            cells_[tokens++] = static_cast<float>(whole);
            break;
          }
          p = token;
        }
        if (*p == '"') {
          if (!ReadFieldEntry(line_start, token, p, tokens)) return false;
          ++tokens;
        } else {
          while (*p != delimiter && !IsLineEnd(*p)) ++p;
          const std::string_view text_of_token(token, static_cast<std::size_t>(p - token));
          float value = static_cast<float>(MISSING_CODE);
          if (!IsMissingToken(text_of_token) && ReadTokenNumber(text_of_token, value) != TokenNumber::Number) {
            if (!ReadFieldEntry(line_start, token, p, tokens)) return false;
            ++tokens;
          } else {
            cells_[tokens++] = value;
          }
        }
        if (*p != delimiter) break;
        ++p;
      }
    }
    if (static_cast<std::size_t>(p - line_start) > MAX_LINE_LENGTH) return Stop(FillOutcome::Kind::LineTooLong);
    if (!StoreLine(tokens)) return false;
    p += (*p == '\r' && p + 1 < stop && p[1] == '\n') ? 2 : 1;
  }
  return true;
}

}  // namespace

FillOutcome FillLines(const RegularFile& file, const FillPlan& plan, char delimiter, std::size_t block_size,
                      DataSet& data, const StopRequest* stop) {
  std::vector<char> buffer(block_size);
  LineFiller filler(plan, delimiter, data);
  const auto refused = [&filler](FillOutcome::Kind kind) {
    filler.Stop(kind);
    return filler.outcome();
  };
  int error = 0;
  std::int64_t offset = plan.begin;
  bool skip_lf = false;
  if (plan.at_file_start) {
    const FileStart start = FindFileStart(file, plan.names_line);
    if (start.read_failed) return refused(FillOutcome::Kind::ReadFailure);
    if (start.names_too_long) return refused(FillOutcome::Kind::Inconsistent);
    offset = start.data_start;
    if (plan.strict && offset != plan.begin) return refused(FillOutcome::Kind::Inconsistent);
  } else {
    char before = 0;
    const std::int64_t read = file.ReadAt(plan.begin - 1, &before, 1, error);
    if (read < 0) return refused(FillOutcome::Kind::ReadFailure);
    if (read == 0 || !IsLineEnd(before)) return refused(FillOutcome::Kind::Inconsistent);
    skip_lf = before == '\r';
  }

  std::size_t begin = 0;
  std::size_t end = 0;
  for (;;) {
    StopIfRequested(stop);
    if (begin > 0) {
      std::memmove(buffer.data(), buffer.data() + begin, end - begin);
      end -= begin;
      begin = 0;
    }
    if (end == buffer.size()) buffer.resize(buffer.size() * 2);
    std::size_t wanted = buffer.size() - end;
    if (plan.end >= 0) {
      wanted = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(wanted), plan.end - offset));
    }
    const std::int64_t read = wanted == 0 ? 0 : file.ReadAt(offset, buffer.data() + end, wanted, error);
    if (read < 0) return refused(FillOutcome::Kind::ReadFailure);
    // A stretch of several that ends before the first reading's end: the
    // file is shorter now.
    if (plan.end >= 0 && static_cast<std::size_t>(read) < wanted) {
      return refused(FillOutcome::Kind::Inconsistent);
    }
    offset += read;
    end += static_cast<std::size_t>(read);
    const bool at_end = static_cast<std::size_t>(read) < wanted || offset == plan.end;
    if (skip_lf && end > 0) {
      if (buffer[0] == '\n') begin = 1;
      skip_lf = false;
    }
    const std::size_t cut = CompleteLinesEnd(buffer.data(), begin, end, at_end);
    if (!filler.ReadLines(buffer.data() + begin, cut - begin)) return filler.outcome();
    begin = cut;
    // The rest is the start of a line (and perhaps the CR of its line end).
    const std::size_t rest = end - begin - (!at_end && end > begin && buffer[end - 1] == '\r' ? 1 : 0);
    if (rest > MAX_LINE_LENGTH) return refused(FillOutcome::Kind::LineTooLong);
    if (at_end) break;
  }
  if (begin < end) {
    // A last line without a line end, read with one put after it.
    if (plan.end >= 0) return refused(FillOutcome::Kind::Inconsistent);
    if (end == buffer.size()) buffer.resize(end + 1);
    buffer[end] = '\n';
    if (!filler.ReadLines(buffer.data() + begin, end + 1 - begin)) return filler.outcome();
  }
  return filler.Finish();
}

}  // namespace quarn
