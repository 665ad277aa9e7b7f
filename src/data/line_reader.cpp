#include "data/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quarn {

namespace {
constexpr std::size_t kBlockSize = 1 << 20;
}

// The buffer comes first: when it cannot be had, no file is left open.
LineReader::LineReader(const std::string& path, std::size_t max_line_length)
    : max_line_length_(max_line_length), buffer_(kBlockSize) {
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
  // The file is a regular one: from here on reading it may wait as usual.
  ::fcntl(descriptor_, F_SETFL, ::fcntl(descriptor_, F_GETFL) & ~O_NONBLOCK);
}

LineReader::~LineReader() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

// Moves the unread rest to the front, doubles the buffer when the rest fills
// it, and reads behind the rest as much as the buffer holds.
bool LineReader::Fill() {
  if (at_end_of_file_ || failed_) return false;
  std::size_t rest = end_ - begin_;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, rest);
    begin_ = 0;
    end_ = rest;
  }
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  ssize_t read = 0;
  do {
    read = ::read(descriptor_, buffer_.data() + end_, buffer_.size() - end_);
  } while (read < 0 && errno == EINTR);
  if (read <= 0) {
    if (read < 0) {
      failed_ = true;
      error_ = errno;
    } else {
      at_end_of_file_ = true;
    }
    return false;
  }
  end_ += static_cast<std::size_t>(read);
  if (at_start_) {
    if (end_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) begin_ = 3;
    at_start_ = false;
  }
  return true;
}

bool LineReader::Next(std::string_view& line) {
  if (descriptor_ < 0 || failed_ || line_too_long_) return false;
  std::size_t searched = begin_;
  for (;;) {
    const char* start = buffer_.data() + searched;
    const char* stop = buffer_.data() + end_;
    const char* line_end = std::find_if(start, stop, [](char c) { return c == '\r' || c == '\n'; });
    if (line_end != stop) {
      std::size_t position = static_cast<std::size_t>(line_end - buffer_.data());
      if (position - begin_ > max_line_length_) {
        line_too_long_ = true;
        return false;
      }
      // A CR at the end of the block may be the first half of CR LF.
      if (*line_end == '\r' && position + 1 == end_ && !at_end_of_file_) {
        std::size_t offset = position - begin_;
        if (Fill()) {
          searched = begin_ + offset;
          continue;
        }
        if (failed_) return false;
        position = begin_ + offset;
      }
      line = std::string_view(buffer_.data() + begin_, position - begin_);
      bool crlf = buffer_[position] == '\r' && position + 1 < end_ && buffer_[position + 1] == '\n';
      begin_ = position + (crlf ? 2 : 1);
      return true;
    }
    std::size_t offset = end_ - begin_;
    if (offset > max_line_length_) {
      line_too_long_ = true;
      return false;
    }
    if (Fill()) {
      searched = begin_ + offset;
      continue;
    }
    if (failed_) return false;
    if (begin_ == end_) return false;
    line = std::string_view(buffer_.data() + begin_, end_ - begin_);
    begin_ = end_;
    return true;
  }
}

}  // namespace quarn
