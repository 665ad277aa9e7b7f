#include "data/line_reader.h"

#include <algorithm>
#include <cstring>

namespace quarn {

namespace {
constexpr std::size_t kBlockSize = 1 << 20;
}

LineReader::LineReader(const std::string& path) : buffer_(kBlockSize), file_(path), error_(file_.Error()) {}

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
  const std::int64_t read = file_.ReadAt(offset_, buffer_.data() + end_, buffer_.size() - end_, error_);
  if (read <= 0) {
    if (read < 0) {
      failed_ = true;
    } else {
      at_end_of_file_ = true;
    }
    return false;
  }
  offset_ += read;
  end_ += static_cast<std::size_t>(read);
  if (at_start_) {
    if (end_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) begin_ = 3;
    at_start_ = false;
  }
  return true;
}

bool LineReader::Next(std::string_view& line) {
  if (!file_.IsOpen() || failed_) return false;
  std::size_t searched = begin_;
  for (;;) {
    const char* start = buffer_.data() + searched;
    const char* stop = buffer_.data() + end_;
    const char* line_end = std::find_if(start, stop, [](char c) { return c == '\r' || c == '\n'; });
    if (line_end != stop) {
      std::size_t position = static_cast<std::size_t>(line_end - buffer_.data());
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
