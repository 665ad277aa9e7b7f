#include "data/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quarn {

RegularFile::RegularFile(const std::string& path) {
  descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor_ < 0) {
    error_ = errno;
    return;
  }
  struct stat status {};
  const bool checked = ::fstat(descriptor_, &status) == 0;
  if (!checked || !S_ISREG(status.st_mode)) {
    if (checked) {
      not_regular_file_ = true;
    } else {
      error_ = errno;
    }
    ::close(descriptor_);
    descriptor_ = -1;
    return;
  }
  size_ = static_cast<std::int64_t>(status.st_size);
  // The file is a regular one: from here on reading it may wait as usual.
  ::fcntl(descriptor_, F_SETFL, ::fcntl(descriptor_, F_GETFL) & ~O_NONBLOCK);
}

RegularFile::~RegularFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::int64_t RegularFile::ReadAt(std::int64_t offset, char* into, std::size_t size, int& error) const {
  std::size_t done = 0;
  while (done < size) {
    const off_t at = static_cast<off_t>(offset) + static_cast<off_t>(done);
    const ssize_t read = ::pread(descriptor_, into + done, size - done, at);
    if (read < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return -1;
    }
    if (read == 0) break;
    done += static_cast<std::size_t>(read);
  }
  return static_cast<std::int64_t>(done);
}

}  // namespace quarn
