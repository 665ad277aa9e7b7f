#include "data/data_import.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>
#include <optional>
#include <string>
#include <stdexcept>
#include <vector>

#include "data/data_notes.h"
#include "data/file_start.h"
#include "data/delimited_record.h"
#include "data/field_import.h"
#include "data/import_messages.h"
#include "data/line_scan.h"
#include "data/parallel_chunks.h"
#include "data/stat_file_import.h"
#include "data/regular_file.h"
#include "data/token_fill.h"
#include "data/text_columns.h"
#include "data/text_file_readings.h"
#include "data/windows_1252.h"

namespace quarn {

namespace {

// The lines of one stretch of the file, as the first reading found them:
// those whose line end lies in it, and for the last stretch the last line
// if it has none.
struct Stretch {
  std::int64_t begin = 0;
  // -1 for the last stretch: to the end of the file.
  std::int64_t end = -1;
  std::size_t first_case = 0;
  LineWidthCounts lines_of_width{};
};

struct MeasuredFile {
  std::int64_t data_start = 0;
  // The bytes after the byte-order mark, when the first reading measured them.
  std::int64_t bytes = 0;
  std::string names_line;
  std::vector<Stretch> stretches;
  LineWidthCounts lines_of_width{};
  // A quoted field holds a line end: the lines are not the ones measured,
  // and only the reading of fields reads the file.
  bool line_end_in_quotes = false;
};

// The lines found so far, in file order, with the first refusal among them.
class LineTally {
public:
  explicit LineTally(std::int32_t max_cases) : max_cases_(max_cases) {}

  // The next `count` lines, the first line too long among them at `first_long`
  // (from 0) or -1. False when they bring a refusal: a line too long, or the
  // line after the largest number of cases (when not too long itself).
  bool Add(std::int64_t count, std::int64_t first_long) {
    if (first_long >= 0 && lines_ + first_long < static_cast<std::int64_t>(max_cases_) + 1) {
      long_row_ = lines_ + first_long + 1;
      return false;
    }
    lines_ += count;
    return lines_ <= max_cases_;
  }
  std::int64_t Lines() const { return lines_; }
  // The row of the line too long, or 0 when the refusal is the number of lines.
  std::int64_t LongRow() const { return long_row_; }

private:
  std::int32_t max_cases_;
  std::int64_t lines_ = 0;
  std::int64_t long_row_ = 0;
};

// The read blocks of all threads together stay within this budget: with many
// threads each reads in smaller blocks.
constexpr std::size_t kReadBlockBudget = std::size_t{32} << 20;
constexpr std::size_t kSmallestSharedBlock = std::size_t{64} << 10;

// A block is never larger than its stretch of the file and one byte more, so
// that a small file is read, and its end found, in one small read instead of
// a block of the full size being allocated and cleared for it.
std::size_t BlockSizeFor(std::size_t stretches, std::int64_t bytes, const ImportOptions& options) {
  const std::size_t shared = std::min(options.block_size, std::max(kSmallestSharedBlock, kReadBlockBudget / stretches));
  const std::size_t longest_stretch = (static_cast<std::size_t>(bytes) + stretches - 1) / stretches;
  return std::min(shared, longest_stretch + 1);
}

std::size_t StretchCount(std::int64_t bytes, const ImportOptions& options) {
  const std::int64_t blocks = (bytes + static_cast<std::int64_t>(options.block_size) - 1) /
                              static_cast<std::int64_t>(options.block_size);
  return static_cast<std::size_t>(std::clamp<std::int64_t>(blocks, 1, std::max(options.threads, 1)));
}

// The lines of the stretches where a delimiter may lie inside quotes counted
// again, field by field, at once: a delimiter inside a quoted field adds no
// token. A stretch whose lines are not as many as before comes from a file
// changed meanwhile, refused like a file that cannot be read.
std::optional<Message> CountQuotedLines(const RegularFile& file, const std::string& path, char delimiter,
                                        const ImportOptions& options, std::size_t block_size,
                                        const std::vector<char>& quoted, MeasuredFile& measured) {
  if (std::find(quoted.begin(), quoted.end(), 1) == quoted.end()) return std::nullopt;
  const std::size_t count = measured.stretches.size();
  std::vector<QuotedWidths> counted(count);
  ForEachChunk(count, options.threads, [&](std::size_t first, std::size_t last) {
    for (std::size_t k = first; k < last; ++k) {
      if (quoted[k] == 0) continue;
      counted[k] = CountQuotedWidths(file, measured.stretches[k].begin, measured.stretches[k].end, delimiter,
                                     block_size, options.stop);
    }
  });
  const auto lines_of = [](const LineWidthCounts& widths) {
    return std::accumulate(widths.begin(), widths.end(), std::int64_t{0});
  };
  for (std::size_t k = 0; k < count; ++k) {
    if (quoted[k] == 0) continue;
    if (counted[k].read_failed) return ReadFailure(path);
    if (counted[k].line_end_in_quotes) {
      measured.line_end_in_quotes = true;
      return std::nullopt;
    }
    if (lines_of(counted[k].widths) != lines_of(measured.stretches[k].lines_of_width)) return ReadFailure(path);
    measured.stretches[k].lines_of_width = counted[k].widths;
  }
  return std::nullopt;
}

// The first reading: the number of lines of each width in every stretch of
// the file, so that the data set is laid out once at its final size and the
// stretches can be read at once.
std::variant<MeasuredFile, Message> MeasureFile(const std::string& path, char delimiter,
                                                const ImportOptions& options) {
  RegularFile file(path);
  if (!file.IsOpen()) return ReadFailure(path);
  MeasuredFile measured;
  const FileStart start = FindFileStart(file, options.header);
  if (start.read_failed) return ReadFailure(path);
  if (start.names_too_long) return NamesLineTooLong();
  measured.data_start = start.data_start;
  measured.names_line = start.names_line;

  const std::int64_t bytes = std::max<std::int64_t>(file.Size() - measured.data_start, 0);
  measured.bytes = bytes;
  const std::size_t count = StretchCount(bytes, options);
  const auto boundary = [&](std::size_t stretch) {
    const std::int64_t stretches = static_cast<std::int64_t>(count);
    const std::int64_t k = static_cast<std::int64_t>(stretch);
    return measured.data_start + bytes / stretches * k + bytes % stretches * k / stretches;
  };
  const std::size_t block_size = BlockSizeFor(count, bytes, options);
  std::vector<ScannedLines> scanned(count);
  ForEachChunk(count, options.threads, [&](std::size_t first, std::size_t last) {
    for (std::size_t stretch = first; stretch < last; ++stretch) {
      scanned[stretch] = ScanLines(file, boundary(stretch), stretch + 1 < count ? boundary(stretch + 1) : -1,
                                   delimiter, block_size, options.stop);
    }
  });

  // Lines that cross stretches are put together here, in file order, and
  // each counts in the stretch that holds its line end.
  measured.stretches.resize(count);
  LineTally tally(options.max_cases);
  LineSegment open;
  std::int64_t line_start = measured.data_start;
  // The stretches whose lines may hold a delimiter inside quotes. The line
  // that crosses into a stretch may, when its part before the stretch may or
  // holds an odd number of quotes (the stretch's own count then starts
  // inside a quoted field).
  std::vector<char> quoted(count, 0);
  bool open_may_quote = false;
  bool open_odd_quotes = false;
  const auto refusal = [&]() -> Message {
    return tally.LongRow() > 0 ? LineTooLong(tally.LongRow()) : TooManyCases(path, options.max_cases);
  };
  for (std::size_t k = 0; k < count; ++k) {
    const ScannedLines& lines = scanned[k];
    if (lines.read_failed || lines.ended_early) return ReadFailure(path);
    Stretch& stretch = measured.stretches[k];
    stretch.begin = line_start;
    stretch.first_case = static_cast<std::size_t>(tally.Lines());
    if (!lines.has_line_end) {
      open.length += lines.head.length;
      open.delimiters += lines.head.delimiters;
      open_may_quote = open_may_quote || open_odd_quotes || lines.may_quote_delimiter;
      open_odd_quotes = open_odd_quotes != lines.odd_quotes;
      continue;
    }
    quoted[k] = open_may_quote || open_odd_quotes || lines.may_quote_delimiter;
    open_may_quote = lines.may_quote_delimiter;
    open_odd_quotes = lines.odd_quotes;
    const LineSegment joined{open.length + lines.head.length, open.delimiters + lines.head.delimiters};
    if (!tally.Add(1, joined.length > static_cast<std::int64_t>(MAX_LINE_LENGTH) ? 0 : -1)) return refusal();
    ++stretch.lines_of_width[LineWidth(joined)];
    if (!tally.Add(lines.inner_lines, lines.first_long_inner_line)) return refusal();
    for (std::size_t width = 0; width < stretch.lines_of_width.size(); ++width) {
      stretch.lines_of_width[width] += lines.inner_widths[width];
    }
    open = lines.tail;
    line_start = lines.after_last_line_end;
  }
  for (std::size_t k = 0; k + 1 < count; ++k) measured.stretches[k].end = measured.stretches[k + 1].begin;
  if (open.length > 0) {
    if (!tally.Add(1, open.length > static_cast<std::int64_t>(MAX_LINE_LENGTH) ? 0 : -1)) return refusal();
    ++measured.stretches.back().lines_of_width[LineWidth(open)];
    if (open_may_quote || open_odd_quotes) quoted.back() = 1;
  }
  if (std::optional<Message> refusal = CountQuotedLines(file, path, delimiter, options, block_size, quoted, measured)) {
    return *refusal;
  }
  for (const Stretch& stretch : measured.stretches) {
    for (std::size_t width = 0; width < stretch.lines_of_width.size(); ++width) {
      measured.lines_of_width[width] += stretch.lines_of_width[width];
    }
  }
  return measured;
}

// `read_as_fields` tells that the file is for the reading of fields: the
// refusal is an invalid entry or an entry only that reading reads, or comes
// after entries read by the rules of spreadsheet files (`field_entries`),
// where the plain rules would have refused the first of those.
std::optional<Message> RefusalOf(const FillOutcome& outcome, const std::string& path, bool field_entries,
                                 bool& read_as_fields) {
  read_as_fields = outcome.kind == FillOutcome::Kind::InvalidEntry ||
                   outcome.kind == FillOutcome::Kind::NeedsFields ||
                   (outcome.kind != FillOutcome::Kind::Filled && field_entries);
  switch (outcome.kind) {
    case FillOutcome::Kind::Filled: return std::nullopt;
    case FillOutcome::Kind::InvalidEntry: return InvalidEntry(outcome.row, outcome.column);
    case FillOutcome::Kind::TooManyVariables: return TooManyVariables(outcome.row);
    case FillOutcome::Kind::LineTooLong: return LineTooLong(outcome.row);
    case FillOutcome::Kind::ReadFailure:
    case FillOutcome::Kind::Inconsistent:
    case FillOutcome::Kind::NeedsFields: break;
  }
  return ReadFailure(path);
}

// The second reading fills the data set, its stretches at once. A file that
// is not the one the first reading measured (more or fewer lines, lines of
// other widths) is refused like a file that cannot be read: its data set
// would hold cells no version of the file had. Where the stretches no longer
// match the file but the file may still have the measured lines, the whole
// file is read again as one stretch, which gives what one pass in file order
// gives.
// The short and empty lines of a file of these widths, their first rows not yet known.
RaggedLines RaggedLinesOf(const LineWidthCounts& lines_of_width) {
  std::size_t widest = 0;
  for (std::size_t width = 0; width < lines_of_width.size(); ++width) {
    if (lines_of_width[width] > 0) widest = width;
  }
  RaggedLines ragged;
  ragged.empty_lines = widest > 0 ? lines_of_width[0] : 0;
  for (std::size_t width = 1; width < widest; ++width) ragged.short_lines += lines_of_width[width];
  return ragged;
}

// The filling reads quoted fields, "NA", decimal commas and texts as well;
// `read_as_fields` tells that the file is for the one-thread reading of
// fields all the same: a refusal that reading may word otherwise (an invalid
// entry, a refusal after entries of spreadsheet files), a quoted field that
// holds a line end, texts that the columns cannot be made of here (see
// CodeTextColumns), or a reading of short or empty lines other than the
// rules' is asked for and the file has such lines.
std::variant<DataSet, Message> ReadDataFile(const std::string& path, char delimiter, const ImportOptions& options,
                                            bool& read_as_fields) {
  read_as_fields = false;
  std::variant<MeasuredFile, Message> measurement = MeasureFile(path, delimiter, options);
  if (const Message* refusal = std::get_if<Message>(&measurement)) return *refusal;
  MeasuredFile& measured = std::get<MeasuredFile>(measurement);
  if (measured.line_end_in_quotes) {
    read_as_fields = true;
    return DataSet();
  }
  RaggedLines ragged = RaggedLinesOf(measured.lines_of_width);
  if ((options.short_lines_missing && (ragged.short_lines > 0 || ragged.empty_lines > 0)) ||
      (options.skip_empty_lines && measured.lines_of_width[0] > 0)) {
    read_as_fields = true;
    return DataSet();
  }
  DataSet data(measured.lines_of_width);

  RegularFile file(path);
  if (!file.IsOpen()) return ReadFailure(path);
  const std::size_t count = measured.stretches.size();
  // The short lines as measured: the filling counts the widths down.
  std::vector<std::vector<std::int64_t>> lines_short_of(count);
  for (std::size_t k = 0; k < count; ++k) {
    lines_short_of[k] = LinesShortOfColumns(measured.stretches[k].lines_of_width, data.ColumnCount());
  }
  std::vector<FillPlan> plans(count);
  std::size_t line_cell = 0;
  for (std::size_t k = 0; k < count; ++k) {
    Stretch& stretch = measured.stretches[k];
    plans[k] = FillPlan{stretch.begin == measured.data_start, stretch.begin, stretch.end, stretch.first_case,
                        line_cell, &stretch.lines_of_width, count > 1, options.header};
    for (std::size_t width = 0; width < stretch.lines_of_width.size(); ++width) {
      line_cell += static_cast<std::size_t>(stretch.lines_of_width[width]) * data.LineCellsOf(width);
    }
  }
  const std::size_t block_size = BlockSizeFor(count, measured.bytes, options);
  std::vector<FillOutcome> outcomes(count);
  ForEachChunk(count, options.threads, [&](std::size_t first, std::size_t last) {
    for (std::size_t k = first; k < last; ++k) {
      if (plans[k].begin == plans[k].end) continue;
      outcomes[k] = FillLines(file, plans[k], delimiter, block_size, data, options.stop);
    }
  });
  bool field_entries = false;
  // The first case holds a number, so that row 1 is no line of names.
  bool row_1_numbers = false;
  std::vector<FilledStretch> filled(count);
  FillOutcome one_pass;
  for (std::size_t k = 0; k < count; ++k) {
    const FillOutcome& outcome = outcomes[k];
    if (outcome.kind == FillOutcome::Kind::Inconsistent && count > 1) {
      data = DataSet();
      data = DataSet(measured.lines_of_width);
      LineWidthCounts lines_left = measured.lines_of_width;
      const FillPlan whole_file{true, 0, -1, 0, 0, &lines_left, false, options.header};
      one_pass = FillLines(file, whole_file, delimiter, BlockSizeFor(1, measured.bytes, options), data, options.stop);
      if (std::optional<Message> refusal = RefusalOf(one_pass, path, one_pass.field_entries, read_as_fields)) {
        return *refusal;
      }
      ragged.first_short_row = one_pass.first_short_row;
      ragged.first_empty_row = one_pass.first_empty_row;
      field_entries = one_pass.field_entries;
      row_1_numbers = one_pass.first_line_numbers;
      lines_short_of.assign(1, LinesShortOfColumns(measured.lines_of_width, data.ColumnCount()));
      filled.assign(1, FilledStretch{0, static_cast<std::size_t>(data.CaseCount()), &one_pass.words,
                                     &lines_short_of.front()});
      break;
    }
    field_entries = field_entries || outcome.field_entries;
    if (std::optional<Message> refusal = RefusalOf(outcome, path, field_entries, read_as_fields)) return *refusal;
    if (ragged.first_short_row == 0) ragged.first_short_row = outcome.first_short_row;
    if (ragged.first_empty_row == 0) ragged.first_empty_row = outcome.first_empty_row;
    row_1_numbers = row_1_numbers || outcome.first_line_numbers;
    const std::size_t next_case =
        k + 1 < count ? measured.stretches[k + 1].first_case : static_cast<std::size_t>(data.CaseCount());
    filled[k] = FilledStretch{plans[k].first_case, next_case - plans[k].first_case, &outcome.words,
                              &lines_short_of[k]};
  }
  if (options.header) data.SetVariableNames(SplitNames(measured.names_line, delimiter));
  if (field_entries) {
    const TextColumnCoding coding = CodeTextColumns(options.header, row_1_numbers, filled, options.threads,
                                                    options.stop, data, options.max_texts);
    switch (coding.kind) {
      case TextColumnCoding::Kind::Coded: break;
      case TextColumnCoding::Kind::ReadAsFields: read_as_fields = true; return DataSet();
      case TextColumnCoding::Kind::TooManyTexts:
        return TooManyTexts(ColumnCalled(data, coding.column), options.max_texts);
    }
  }
  if (ragged.empty_lines == 0) ragged.first_empty_row = 0;
  data.SetRagged(ragged);
  data.IndexLines();
  return data;
}

// The line of the file (from 1, the line of names included) that holds the
// first byte of `text` at `at`, `text` being the file after its line of names
// when it has one.
std::int64_t LineOf(std::string_view text, std::size_t at, bool names_line) {
  std::int64_t line = names_line ? 2 : 1;
  for (std::size_t k = 0; k < at; ++k) {
    if (text[k] == '\n' || (text[k] == '\r' && (k + 1 == text.size() || text[k + 1] != '\n'))) ++line;
  }
  return line;
}

// The whole file read as quoted fields, texts and all; with `windows_1252`
// its bytes are read as that code page's characters.
std::variant<DataSet, Message> ReadFields(const std::string& path, Delimiter delimiter, const ImportOptions& options,
                                          bool windows_1252) {
  const char character = DelimiterCharacter(delimiter);
  RegularFile file(path);
  if (!file.IsOpen()) return ReadFailure(path);
  const FileStart start = FindFileStart(file, options.header);
  if (start.read_failed) return ReadFailure(path);
  if (start.names_too_long) return NamesLineTooLong();
  // The text is read only to where it shows its first record too long, if
  // it has one: a file with a quote never closed at its start is refused
  // without being held in memory.
  std::int64_t end = file.Size();
  const LongRecord long_record = FindFirstLongRecord(file, start.data_start, character,
                                                     BlockSizeFor(1, end - start.data_start, options), options.stop);
  if (long_record.read_failed) return ReadFailure(path);
  if (long_record.start >= 0) end = std::min(end, long_record.start + static_cast<std::int64_t>(MAX_LINE_LENGTH) + 1);
  std::string text(static_cast<std::size_t>(std::max<std::int64_t>(end - start.data_start, 0)), '\0');
  int error = 0;
  const std::int64_t read = file.ReadAt(start.data_start, text.data(), text.size(), error);
  if (read != static_cast<std::int64_t>(text.size())) return ReadFailure(path);
  std::string names_line = start.names_line;
  TextFileReading file_reading;
  if (windows_1252) {
    const std::size_t in_names = FirstNonUtf8Byte(names_line);
    const std::size_t in_text = FirstNonUtf8Byte(text);
    // A file that is UTF-8 throughout stays UTF-8.
    if (in_names != std::string_view::npos || in_text != std::string_view::npos) {
      file_reading.windows_1252 = true;
      file_reading.first_non_utf8_line =
          in_names != std::string_view::npos ? 1 : LineOf(text, in_text, options.header);
      text = Windows1252AsUtf8(text);
      names_line = Windows1252AsUtf8(names_line);
    }
  }
  FieldReading reading{character,        options.header, options.max_cases, options.short_lines_missing,
                       options.skip_empty_lines, options.stop, options.max_texts, {},
                       options.header_hint, delimiter == Delimiter::Whitespace};
  if (options.header) reading.names = SplitNames(names_line, character, reading.runs_of_blanks);
  std::variant<DataSet, Message> imported = ImportFields(text, reading, path);
  if (DataSet* data = std::get_if<DataSet>(&imported)) data->SetReading(file_reading);
  return imported;
}

// A text file as the rules read it: runs of blanks, and the files the plain
// reading leaves to it, by the reading of fields.
std::variant<DataSet, Message> ReadTextFile(const std::string& path, Delimiter delimiter,
                                            const ImportOptions& options) {
  if (options.fields_only || delimiter == Delimiter::Whitespace) return ReadFields(path, delimiter, options, false);
  bool read_as_fields = false;
  std::variant<DataSet, Message> plain = ReadDataFile(path, DelimiterCharacter(delimiter), options, read_as_fields);
  if (!read_as_fields) return plain;
  return ReadFields(path, delimiter, options, false);
}

// Whether what a reading gave, the data set's texts or the refusal's, is
// other than UTF-8.
bool HoldsOtherThanUtf8(const std::variant<DataSet, Message>& read) {
  if (const DataSet* data = std::get_if<DataSet>(&read)) return !TextsAreUtf8(*data);
  return FirstNonUtf8Byte(std::get<Message>(read).text) != std::string_view::npos;
}

std::optional<Message> RefusedEncoding(const std::string& path) {
  RegularFile file(path);
  if (!file.IsOpen()) return std::nullopt;
  std::string first_bytes(kEncodingSampleSize, '\0');
  int error = 0;
  const std::int64_t read = file.ReadAt(0, first_bytes.data(), first_bytes.size(), error);
  if (read <= 0) return std::nullopt;
  first_bytes.resize(static_cast<std::size_t>(read));
  if (std::optional<std::string> encoding = UnreadableEncoding(first_bytes)) return EncodingNotRead(path, *encoding);
  return std::nullopt;
}

}  // namespace

std::variant<DataSet, Message> ImportDataFile(const std::string& path, Delimiter delimiter,
                                              const ImportOptions& options) {
  ImportOptions checked = options;
  checked.threads = std::max(options.threads, 1);
  checked.block_size = std::max<std::size_t>(options.block_size, 1);
  try {
    const std::optional<StatFileKind> kind = options.format_given ? options.format : StatFileKindOf(path);
    if (kind) return ImportStatFile(path, *kind, options.keep_user_missing);
    if (std::optional<Message> refusal = RefusedEncoding(path)) return *refusal;
    std::variant<DataSet, Message> read = ReadTextFile(path, delimiter, checked);
    // Texts that are not UTF-8, in a file that no byte-order mark says is,
    // come from a file saved in the Windows code page, as R and Excel save
    // them on Windows in a Western European locale; so the reports, the
    // notes and the export hold them as UTF-8.
    if (HoldsOtherThanUtf8(read) && !StartsWithUtf8Mark(path)) read = ReadFields(path, delimiter, checked, true);
    if (DataSet* data = std::get_if<DataSet>(&read)) {
      if (options.header) NameColumnsFromTheSecond(*data);
      if (delimiter == Delimiter::Space) {
        TextFileReading reading = data->Reading();
        reading.empty_columns = EmptyColumns(path, *data, checked);
        data->SetReading(reading);
      }
    }
    return read;
  } catch (const std::bad_alloc&) {
    return NotEnoughMemory(path);
  } catch (const std::length_error&) {
    return NotEnoughMemory(path);
  }
}

std::string ImportReport(const std::string& path, const DataSet& data) {
  const std::string opened = data.SourcePackage().empty() ? "Opened the text file: "
                                                          : "Opened the " + data.SourcePackage() + " data file: ";
  return opened + path + "\r\nNumber of Cases: " + std::to_string(data.CaseCount()) +
         "\r\nNumber of Variables: " + std::to_string(data.VariableCount()) + "\r\n\r\n\r\n\r\n\r\n";
}

}  // namespace quarn
