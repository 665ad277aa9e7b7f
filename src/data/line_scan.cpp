#include "data/line_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

#include "data/data_file_format.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarn {

namespace {

// One bit for each of 64 bytes: which are CR, LF, the delimiter and the
// double quote.
struct ByteMasks {
  std::uint64_t cr = 0;
  std::uint64_t lf = 0;
  std::uint64_t delimiter = 0;
  std::uint64_t quote = 0;
};

#if defined(__SSE2__)
[[gnu::always_inline]] inline ByteMasks MasksOf(const char* bytes, char delimiter) {
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i separator = _mm_set1_epi8(delimiter);
  const __m128i quote = _mm_set1_epi8('"');
  ByteMasks masks;
  for (int part = 0; part < 4; ++part) {
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
    const auto bits = [&](__m128i wanted) {
      return static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, wanted))))
             << (16 * part);
    };
    masks.cr |= bits(cr);
    masks.lf |= bits(lf);
    masks.delimiter |= bits(separator);
    masks.quote |= bits(quote);
  }
  return masks;
}
#else
[[gnu::always_inline]] inline ByteMasks MasksOf(const char* bytes, char delimiter) {
  ByteMasks masks;
  for (int i = 0; i < 64; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (bytes[i] == '\r') masks.cr |= bit;
    if (bytes[i] == '\n') masks.lf |= bit;
    if (bytes[i] == delimiter) masks.delimiter |= bit;
    if (bytes[i] == '"') masks.quote |= bit;
  }
  return masks;
}
#endif

// Counts as it goes: positions are from the start of the stretch, the
// delimiters and skipped LFs (those right after a CR) before each position.
class LineEndCounter {
public:
  LineEndCounter(char delimiter, bool after_cr) : delimiter_(delimiter), carry_cr_(after_cr ? 1 : 0) {}

  [[gnu::always_inline]] void Scan(const char* bytes, std::size_t count) {
    std::size_t i = 0;
    for (; i + 64 <= count; i += 64) Word(MasksOf(bytes + i, delimiter_), 64);
    if (i < count) {
      // The last bytes padded with NULs, which are neither line ends nor
      // delimiters.
      char padded[64] = {};
      std::memcpy(padded, bytes + i, count - i);
      Word(MasksOf(padded, delimiter_), static_cast<int>(count - i));
    }
  }

  ScannedLines& Finish() {
    const LineSegment rest{(position_ - last_end_ - 1) - (skips_ - skips_at_last_end_),
                           delimiters_ - delimiters_at_last_end_};
    if (lines_.has_line_end) {
      lines_.tail = rest;
    } else {
      lines_.head = rest;
    }
    lines_.after_last_line_end = last_end_ + 1;
    lines_.may_quote_delimiter = may_quote_delimiter_;
    lines_.odd_quotes = inside_quotes_ != 0;
    return lines_;
  }

private:
  [[gnu::always_inline]] void Word(const ByteMasks& masks, int count) {
    const std::uint64_t skipped = masks.lf & ((masks.cr << 1) | carry_cr_);
    carry_cr_ = (masks.cr >> (count - 1)) & 1;
    if ((masks.quote | inside_quotes_) != 0) [[unlikely]] FollowQuotes(masks);
    std::uint64_t line_ends = masks.cr | (masks.lf & ~skipped);
    while (line_ends != 0) {
      const int bit = std::countr_zero(line_ends);
      line_ends &= line_ends - 1;
      const std::uint64_t before = (std::uint64_t{1} << bit) - 1;
      const std::int64_t at = position_ + bit;
      const std::int64_t delimiters = delimiters_ + std::popcount(masks.delimiter & before);
      const std::int64_t skips = skips_ + std::popcount(skipped & before);
      EndLine(LineSegment{(at - last_end_ - 1) - (skips - skips_at_last_end_), delimiters - delimiters_at_last_end_});
      last_end_ = at;
      delimiters_at_last_end_ = delimiters;
      skips_at_last_end_ = skips;
    }
    position_ += count;
    delimiters_ += std::popcount(masks.delimiter);
    skips_ += std::popcount(skipped);
  }

  // Every quote taken to open or close a quoted field, counted from the
  // start of the stretch: between an odd and an even one is inside. A
  // delimiter or line end inside may belong to a quoted field; from a line
  // start that the count finds outside, no other can: a quote inside a
  // quoted field ("" too) counts as one of such a pair, and a quote that
  // opens nothing (inside a token) at worst turns delimiters after it
  // inside, or the count odd at the line end, which is then inside.
  void FollowQuotes(const ByteMasks& masks) {
    std::uint64_t inside = masks.quote;
    for (int shift = 1; shift < 64; shift *= 2) inside ^= inside << shift;
    if (inside_quotes_ != 0) inside = ~inside;
    if (((masks.delimiter | masks.cr | masks.lf) & inside) != 0) may_quote_delimiter_ = true;
    inside_quotes_ = inside >> 63;
  }

  void EndLine(const LineSegment& line) {
    if (!lines_.has_line_end) {
      lines_.has_line_end = true;
      lines_.head = line;
      return;
    }
    if (line.length > static_cast<std::int64_t>(MAX_LINE_LENGTH) && lines_.first_long_inner_line < 0) {
      lines_.first_long_inner_line = lines_.inner_lines;
    }
    ++lines_.inner_widths[LineWidth(line)];
    ++lines_.inner_lines;
  }

  char delimiter_;
  std::uint64_t carry_cr_;
  // 1 when the quotes so far are odd in number.
  std::uint64_t inside_quotes_ = 0;
  bool may_quote_delimiter_ = false;
  std::int64_t position_ = 0;
  std::int64_t delimiters_ = 0;
  std::int64_t skips_ = 0;
  std::int64_t last_end_ = -1;
  std::int64_t delimiters_at_last_end_ = 0;
  std::int64_t skips_at_last_end_ = 0;
  ScannedLines lines_;
};

// The scan with the processor's population count where it has one.
#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("popcnt")]] void ScanWithPopcount(LineEndCounter& counter, const char* bytes, std::size_t count) {
  counter.Scan(bytes, count);
}
#endif

// Follows the fields of the lines character by character.
class QuotedLineCounter {
public:
  QuotedLineCounter(char delimiter, bool after_cr) : delimiter_(delimiter), skip_lf_(after_cr) {}

  // False when a line end lies inside a quoted field.
  bool Scan(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const char c = bytes[i];
      if (state_ == State::QuoteInQuoted) {
        // "" inside a quoted field stands for one quote; a lone quote ends it.
        if (c == '"') {
          state_ = State::Quoted;
          continue;
        }
        state_ = State::AfterFieldStart;
      }
      if (state_ == State::Quoted) {
        if (c == '"') {
          state_ = State::QuoteInQuoted;
        } else if (c == '\r' || c == '\n') {
          return false;
        }
        continue;
      }
      const bool skipped_lf = skip_lf_ && c == '\n';
      skip_lf_ = false;
      if (skipped_lf) continue;
      if (c == '\r' || c == '\n') {
        EndLine();
        skip_lf_ = c == '\r';
        continue;
      }
      has_characters_ = true;
      if (c == delimiter_) {
        ++delimiters_;
        state_ = State::FieldStart;
      } else if (state_ == State::FieldStart && c == '"') {
        state_ = State::Quoted;
      } else {
        state_ = State::AfterFieldStart;
      }
    }
    return true;
  }

  // False when a quoted field is still open at the end.
  bool Finish() {
    if (state_ == State::Quoted) return false;
    if (has_characters_) EndLine();
    return true;
  }

  const LineWidthCounts& Widths() const { return widths_; }

private:
  enum class State { FieldStart, AfterFieldStart, Quoted, QuoteInQuoted };

  void EndLine() {
    ++widths_[LineWidth(LineSegment{has_characters_ ? 1 : 0, delimiters_})];
    has_characters_ = false;
    delimiters_ = 0;
    state_ = State::FieldStart;
  }

  char delimiter_;
  bool skip_lf_;
  State state_ = State::FieldStart;
  bool has_characters_ = false;
  std::int64_t delimiters_ = 0;
  LineWidthCounts widths_{};
};

// Follows the records and their lengths (their line ends not counted) as the
// reading of fields reads them, to the first that is longer than the longest
// line. A quoted field's characters are skipped to its next quote at once.
// The LF of a CR LF is taken for an empty record, which is never too long,
// so that the next record starts after it as it should.
class LongRecordFinder {
public:
  LongRecordFinder(char delimiter, std::int64_t begin) : delimiter_(delimiter), offset_(begin), record_start_(begin) {}

  // The bytes from the offset where the last ones ended (the first from
  // `begin`, which starts a record whatever the byte before it); false once a
  // record is known to be too long.
  bool Scan(const char* bytes, std::size_t count) {
    std::size_t i = 0;
    while (i < count) {
      if (state_ == State::Quoted) {
        const void* quote = std::memchr(bytes + i, '"', count - i);
        if (quote == nullptr) break;
        i = static_cast<std::size_t>(static_cast<const char*>(quote) - bytes) + 1;
        state_ = State::QuoteInQuoted;
        continue;
      }
      const char c = bytes[i];
      if (state_ == State::QuoteInQuoted) {
        // "" inside a quoted field stands for one quote; a lone quote ends it,
        // and what follows up to the next delimiter belongs to the field.
        if (c == '"') {
          state_ = State::Quoted;
          ++i;
          continue;
        }
        state_ = State::AfterFieldStart;
      }
      if (c == '\r' || c == '\n') {
        const std::int64_t end = offset_ + static_cast<std::int64_t>(i);
        if (TooLong(end)) return false;
        record_start_ = end + 1;
        state_ = State::FieldStart;
      } else if (c == delimiter_) {
        state_ = State::FieldStart;
      } else {
        state_ = state_ == State::FieldStart && c == '"' ? State::Quoted : State::AfterFieldStart;
      }
      ++i;
    }
    offset_ += static_cast<std::int64_t>(count);
    return !TooLong(offset_);
  }

  std::int64_t LongStart() const { return long_start_; }

private:
  enum class State { FieldStart, AfterFieldStart, Quoted, QuoteInQuoted };

  // The record that has reached `end` (its line end or the end of what was
  // read) is too long.
  bool TooLong(std::int64_t end) {
    if (end - record_start_ <= static_cast<std::int64_t>(MAX_LINE_LENGTH)) return false;
    long_start_ = record_start_;
    return true;
  }

  char delimiter_;
  std::int64_t offset_;
  std::int64_t record_start_;
  State state_ = State::FieldStart;
  std::int64_t long_start_ = -1;
};

void ScanBlock(LineEndCounter& counter, const char* bytes, std::size_t count) {
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool has_popcount = __builtin_cpu_supports("popcnt");
  if (has_popcount) {
    ScanWithPopcount(counter, bytes, count);
    return;
  }
#endif
  counter.Scan(bytes, count);
}

// How the reading of one stretch ended.
struct StretchRead {
  bool read_failed = false;
  int error = 0;
  // The file ended before the end of the stretch.
  bool ended_early = false;
  // A block's reader asked to stop.
  bool stopped = false;
};

// Reads the stretch from `begin` to `end` (-1: to the end of the file) in
// blocks: first tells start(after_cr) whether the byte before the stretch
// is a CR (so that a LF at its start ends no line of its own), then hands
// each block to take(bytes, count), which returns false to stop.
template <typename Start, typename Take>
StretchRead ReadStretch(const RegularFile& file, std::int64_t begin, std::int64_t end, std::size_t block_size,
                        const StopRequest* stop, Start&& start, Take&& take) {
  StretchRead outcome;
  std::vector<char> block(block_size);
  char before = 0;
  if (begin > 0 && file.ReadAt(begin - 1, &before, 1, outcome.error) < 0) {
    outcome.read_failed = true;
    return outcome;
  }
  start(before == '\r');
  std::int64_t offset = begin;
  for (;;) {
    StopIfRequested(stop);
    std::size_t wanted = block.size();
    if (end >= 0) {
      wanted = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(wanted), end - offset));
    }
    if (wanted == 0) break;
    const std::int64_t read = file.ReadAt(offset, block.data(), wanted, outcome.error);
    if (read < 0) {
      outcome.read_failed = true;
      return outcome;
    }
    const bool short_read = static_cast<std::size_t>(read) < wanted;
    if (short_read && end >= 0) {
      outcome.ended_early = true;
      return outcome;
    }
    if (!take(block.data(), static_cast<std::size_t>(read))) {
      outcome.stopped = true;
      return outcome;
    }
    offset += read;
    if (short_read) break;
  }
  return outcome;
}

}  // namespace

LongRecord FindFirstLongRecord(const RegularFile& file, std::int64_t begin, char delimiter, std::size_t block_size,
                               const StopRequest* stop) {
  LongRecord found;
  std::optional<LongRecordFinder> finder;
  const auto start = [&](bool) { finder.emplace(delimiter, begin); };
  const auto scan = [&](const char* bytes, std::size_t count) { return finder->Scan(bytes, count); };
  const StretchRead read = ReadStretch(file, begin, -1, block_size, stop, start, scan);
  found.read_failed = read.read_failed;
  found.start = finder ? finder->LongStart() : -1;
  return found;
}

ScannedLines ScanLines(const RegularFile& file, std::int64_t begin, std::int64_t end, char delimiter,
                       std::size_t block_size, const StopRequest* stop) {
  std::optional<LineEndCounter> counter;
  const auto start = [&](bool after_cr) { counter.emplace(delimiter, after_cr); };
  const auto scan = [&](const char* bytes, std::size_t count) {
    ScanBlock(*counter, bytes, count);
    return true;
  };
  const StretchRead read = ReadStretch(file, begin, end, block_size, stop, start, scan);
  if (read.read_failed || read.ended_early) {
    ScannedLines failed;
    failed.read_failed = read.read_failed;
    failed.error = read.error;
    failed.ended_early = read.ended_early;
    return failed;
  }
  ScannedLines& lines = counter->Finish();
  lines.after_last_line_end += begin;
  return lines;
}

QuotedWidths CountQuotedWidths(const RegularFile& file, std::int64_t begin, std::int64_t end, char delimiter,
                               std::size_t block_size, const StopRequest* stop) {
  QuotedWidths counted;
  std::optional<QuotedLineCounter> counter;
  const auto start = [&](bool after_cr) { counter.emplace(delimiter, after_cr); };
  const auto scan = [&](const char* bytes, std::size_t count) { return counter->Scan(bytes, count); };
  const StretchRead read = ReadStretch(file, begin, end, block_size, stop, start, scan);
  if (read.read_failed || read.ended_early) {
    counted.read_failed = true;
    return counted;
  }
  if (read.stopped) {
    counted.line_end_in_quotes = true;
    return counted;
  }
  counted.line_end_in_quotes = !counter->Finish();
  counted.widths = counter->Widths();
  return counted;
}

}  // namespace quarn
