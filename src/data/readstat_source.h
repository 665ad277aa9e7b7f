#pragma once

#include <readstat.h>

#include <cstdint>

#include "data/regular_file.h"

namespace quarn {

// A file that ReadStat reads through the import's own opening of it: the
// file checked to be a regular file is the one read, and ReadStat never
// opens the path itself (its opening of a FIFO would wait for a writer for
// ever). `offset` is where its next read starts.
struct ReadStatSource {
  const RegularFile* file = nullptr;
  std::int64_t offset = 0;
};

// Sets the parser's input handlers to read from `source`, which must outlive
// the parsing.
void ReadThrough(readstat_parser_t* parser, ReadStatSource& source);

}  // namespace quarn
