#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "data/message.h"

namespace quarn {

inline constexpr const char* kSaveOutputTitle = "Save Output";
inline constexpr const char* kOpenOutputTitle = "Open Output";

// The name a log is saved under: the typed name, with ".txt" appended unless
// it already ends in exactly ".txt" (an upper-case extension does not count).
std::string SavedFileName(std::string_view typed_name);

// The path of a file in a directory, with one "/" between them.
std::string FilePathIn(std::string_view directory, std::string_view name);

// Writes bytes to path. They go to a temporary file in the same folder (one
// without a name where the file system offers it), every write and the close
// checked, that is then renamed over the target, so a failed write leaves an
// existing file as it was and a killed program leaves no part of a file.
// Where path is a symbolic link, the target is the file the link points to
// (after every further link) and the link stays. A file replaced keeps its
// access rights. Returns why the file was not written: "not a regular file"
// when the target is a folder, a FIFO or a device (which is never opened),
// else the system's text for the error.
std::optional<std::string> ReplaceFileContents(const std::string& path, std::string_view bytes);

// Writes the log's text to path as ReplaceFileContents does. Returns the
// "Save Output" message on failure, and when the target is not a regular
// file (a folder, a FIFO, a device).
std::optional<Message> SaveOutputFile(const std::string& path, std::string_view log_text);

// Writes a set of files, given as (path, bytes), as ReplaceFileContents
// writes one, and renames them only once every file of the set is written:
// every target is checked first (a folder, a FIFO or a device refused before
// anything is opened), then every file is written to a temporary beside its
// target, then the temporaries are renamed over their targets in order. A
// check or a write that fails leaves every file of the set as it was and no
// temporary behind. A rename that fails (which a written temporary beside
// its target leaves to rare cases: a folder put in the target's place
// meanwhile, another user's file in a sticky folder) leaves the files before
// it replaced and it and the files after it as they were. Returns the "Save
// Output" message for the file that could not be written, which then names
// the files replaced before it.
std::optional<Message> SaveOutputFiles(const std::vector<std::pair<std::string, std::string>>& files);

// Reads the whole file; a line ends at CR LF, a lone CR or a lone LF. Returns
// the new log text, every line followed by CR LF, or the "Open Output"
// message when the file cannot be read or is not a regular file, or the
// memory runs out (the caller's log stays as it was).
std::variant<std::string, Message> ReadOutputFile(const std::string& path);

}  // namespace quarn
