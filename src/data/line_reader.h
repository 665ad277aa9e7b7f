#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/regular_file.h"

namespace quarn {

// Reads a file line by line in large blocks. A line ends at CR LF, a lone CR
// or a lone LF; the last line needs no line end. A UTF-8 byte-order mark at
// the very start is skipped.
//
// Only a regular file is read (see RegularFile).
class LineReader {
public:
  explicit LineReader(const std::string& path);

  // False when the file could not be opened or is not a regular file.
  bool IsOpen() const { return file_.IsOpen(); }
  bool IsNotRegularFile() const { return file_.IsNotRegularFile(); }
  // The next line, valid until the next call; false at the end of the file,
  // or when reading failed (Failed).
  bool Next(std::string_view& line);
  bool Failed() const { return failed_; }
  // The error number of a failed open or read.
  int Error() const { return error_; }

private:
  bool Fill();

  // The buffer comes first: when it cannot be had, no file is left open.
  std::vector<char> buffer_;
  RegularFile file_;
  std::int64_t offset_ = 0;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool at_end_of_file_ = false;
  bool failed_ = false;
  bool at_start_ = true;
  int error_ = 0;
};

}  // namespace quarn
