#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "data/data_file_format.h"
#include "data/data_set.h"
#include "data/import_messages.h"
#include "data/message.h"
#include "data/stat_file_import.h"
#include "data/stop_request.h"
#include "data/text_codes.h"

namespace quarn {

struct ImportOptions {
  // The threads that read the file; 1 reads it on the calling thread alone.
  std::int32_t threads = 1;
  // The first line holds the variable names, not a case.
  bool header = false;
  // Readings that differ from the rules, never by default: the cells a short
  // line lacks are missing (not 0), and empty lines are no cases.
  bool short_lines_missing = false;
  bool skip_empty_lines = false;
  // The format of the file when its extension is not to decide it: a text
  // file (no kind) or a statistics package's file of that kind.
  bool format_given = false;
  std::optional<StatFileKind> format;
  // An SPSS file's user-defined missing codes are kept as values.
  bool keep_user_missing = false;
  // Lower limits than these let tests try the refusal of a file with too
  // many lines or a text column of too many texts, and stretches and read
  // blocks of a few characters, on small files.
  std::int32_t max_cases = INT32_MAX;
  std::size_t max_texts = kMostTextCodes;
  std::size_t block_size = kImportBlockSize;
  // The whole file is read by the one-thread reading of fields, which the
  // import keeps for the files its threaded reading leaves to it, so that
  // tests can hold the two readings against each other.
  bool fields_only = false;
  // Looked at once per block read: when set, the import ends by throwing
  // WorkStopped. None: the import always runs to its end.
  const StopRequest* stop = nullptr;
};

// Reads a delimited data file into a new data set. Either the whole file is
// imported or nothing is: on a refusal the caller keeps its data set and gets
// the "Data Editor" message that says why. Running out of memory is such a
// refusal too. The data set and the message do not depend on the number of
// threads: a refusal is the first one in file order. A stop request set
// while it reads ends it with WorkStopped.
std::variant<DataSet, Message> ImportDataFile(const std::string& path, Delimiter delimiter,
                                              const ImportOptions& options = ImportOptions());

// The three report lines of an import and the four empty lines after them.
std::string ImportReport(const std::string& path, const DataSet& data);

}  // namespace quarn
