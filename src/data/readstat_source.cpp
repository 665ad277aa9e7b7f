#include "data/readstat_source.h"

#include <cerrno>
#include <cstddef>

namespace quarn {

namespace {

ReadStatSource& SourceOf(void* context) { return *static_cast<ReadStatSource*>(context); }

// The file is opened already; ReadStat's opening starts it at its first byte.
int Open(const char*, void* context) {
  ReadStatSource& source = SourceOf(context);
  source.offset = 0;
  return source.file->IsOpen() ? 0 : -1;
}

int Close(void*) { return 0; }

// As lseek: any offset from 0 on, beyond the end too; -1 for one before the
// start.
readstat_off_t Seek(readstat_off_t offset, readstat_io_flags_t whence, void* context) {
  ReadStatSource& source = SourceOf(context);
  std::int64_t from = 0;
  if (whence == READSTAT_SEEK_CUR) from = source.offset;
  if (whence == READSTAT_SEEK_END) from = source.file->Size();
  const std::int64_t to = from + static_cast<std::int64_t>(offset);
  if (to < 0) {
    errno = EINVAL;
    return -1;
  }
  source.offset = to;
  return static_cast<readstat_off_t>(to);
}

ssize_t Read(void* into, size_t size, void* context) {
  ReadStatSource& source = SourceOf(context);
  int error = 0;
  const std::int64_t read = source.file->ReadAt(source.offset, static_cast<char*>(into), size, error);
  if (read < 0) {
    errno = error;
    return -1;
  }
  source.offset += read;
  return static_cast<ssize_t>(read);
}

// The parser reports no progress: nothing to update.
readstat_error_t Update(long, readstat_progress_handler, void*, void*) { return READSTAT_OK; }

}  // namespace

void ReadThrough(readstat_parser_t* parser, ReadStatSource& source) {
  readstat_set_open_handler(parser, Open);
  readstat_set_close_handler(parser, Close);
  readstat_set_seek_handler(parser, Seek);
  readstat_set_read_handler(parser, Read);
  readstat_set_update_handler(parser, Update);
  readstat_set_io_ctx(parser, &source);
}

}  // namespace quarn
