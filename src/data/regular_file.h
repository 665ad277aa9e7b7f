#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quarn {

// A regular file opened for reading at any offset, from several threads at
// once. A folder, a FIFO or a device is refused once opened (the opened file
// is the one checked, so nothing can take its place between the check and the
// reading), and opening a FIFO does not wait for a writer.
class RegularFile {
public:
  explicit RegularFile(const std::string& path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // False when the file could not be opened or is not a regular file.
  bool IsOpen() const { return descriptor_ >= 0; }
  bool IsNotRegularFile() const { return not_regular_file_; }
  // The error number of a failed open.
  int Error() const { return error_; }
  // The size of the file when it was opened.
  std::int64_t Size() const { return size_; }

  // Reads up to `size` bytes from `offset` on; fewer only at the end of the
  // file. The number of bytes read, or -1 when reading failed (with its error
  // number in `error`).
  std::int64_t ReadAt(std::int64_t offset, char* into, std::size_t size, int& error) const;

private:
  int descriptor_ = -1;
  std::int64_t size_ = 0;
  bool not_regular_file_ = false;
  int error_ = 0;
};

}  // namespace quarn
