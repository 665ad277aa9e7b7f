#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// Reads a file line by line in large blocks. A line ends at CR LF, a lone CR
// or a lone LF; the last line needs no line end. A UTF-8 byte-order mark at
// the very start is skipped. Lines of any length are returned whole.
class LineReader {
public:
  explicit LineReader(const std::string& path);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // The next line, valid until the next call; false at the end of the file
  // or when reading failed (see Failed).
  bool Next(std::string_view& line);
  bool Failed() const { return failed_; }

private:
  bool Fill();

  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool at_end_of_file_ = false;
  bool failed_ = false;
  bool at_start_ = true;
};

}  // namespace quarn
