#include "data/file_start.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/data_file_format.h"

namespace quarn {

FileStart FindFileStart(const RegularFile& file, bool names_line) {
  FileStart start;
  char mark[3] = {};
  int error = 0;
  const std::int64_t mark_read = file.ReadAt(0, mark, sizeof mark, error);
  if (mark_read < 0) {
    start.read_failed = true;
    return start;
  }
  start.data_start = mark_read == 3 && std::memcmp(mark, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  if (!names_line) return start;

  // The line ends at the first CR or LF outside double quotes. One byte more
  // than the longest line tells a line too long; a smaller file is read
  // whole, in a block of its size rather than of 1 MiB.
  const std::int64_t rest = std::max<std::int64_t>(file.Size() - start.data_start, 0);
  std::vector<char> line(static_cast<std::size_t>(std::min<std::int64_t>(MAX_LINE_LENGTH + 1, rest)));
  const std::int64_t read = file.ReadAt(start.data_start, line.data(), line.size(), error);
  if (read < 0) {
    start.read_failed = true;
    return start;
  }
  bool quoted = false;
  std::int64_t end = 0;
  while (end < read && (quoted || (line[end] != '\r' && line[end] != '\n'))) {
    if (line[end] == '"') quoted = !quoted;
    ++end;
  }
  if (end > static_cast<std::int64_t>(MAX_LINE_LENGTH)) {
    start.names_too_long = true;
    return start;
  }
  start.names_line.assign(line.data(), static_cast<std::size_t>(end));
  std::int64_t after = end;
  if (end < read && line[end] == '\n') {
    after = end + 1;
  } else if (end < read && line[end] == '\r') {
    after = end + 1;
    char next = 0;
    // The LF of a CR LF may lie just beyond the bytes read.
    const std::int64_t more =
        after < read ? (next = line[after], 1) : file.ReadAt(start.data_start + after, &next, 1, error);
    if (more < 0) {
      start.read_failed = true;
      return start;
    }
    if (more == 1 && next == '\n') ++after;
  }
  start.data_start += after;
  return start;
}

std::optional<std::string> UnreadableEncoding(std::string_view bytes) {
  const auto starts_with = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  using namespace std::string_view_literals;
  if (starts_with("\xFF\xFE\x00\x00"sv)) return "UTF-32 (little-endian)";
  if (starts_with("\x00\x00\xFE\xFF"sv)) return "UTF-32 (big-endian)";
  if (starts_with("\xFF\xFE"sv)) return "UTF-16 (little-endian)";
  if (starts_with("\xFE\xFF"sv)) return "UTF-16 (big-endian)";
  // ASCII text in UTF-16 has a NUL in every other byte; a text file with a
  // stray NUL does not, and the entry that holds it is a text instead.
  constexpr std::size_t kFewestPairs = 8;
  const std::size_t pairs = bytes.size() / 2;
  if (pairs < kFewestPairs) return std::nullopt;
  std::size_t nul_first = 0;
  std::size_t nul_second = 0;
  for (std::size_t k = 0; k < pairs; ++k) {
    nul_first += bytes[2 * k] == '\0' ? 1 : 0;
    nul_second += bytes[2 * k + 1] == '\0' ? 1 : 0;
  }
  if (2 * nul_second >= pairs && nul_first == 0) return "UTF-16 (little-endian)";
  if (2 * nul_first >= pairs && nul_second == 0) return "UTF-16 (big-endian)";
  return std::nullopt;
}

}  // namespace quarn
