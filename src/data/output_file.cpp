#include "data/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "data/line_reader.h"

namespace quarn {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTextExtension = ".txt";
// As many links as the system itself follows in one path.
constexpr int kMostLinksFollowed = 40;
constexpr const char* kNotARegularFile = "not a regular file";
constexpr const char* kNotEnoughMemory = "not enough memory";

Message SaveFailure(const std::string& path, const std::string& reason) {
  return Message{kSaveOutputTitle, "The file could not be saved: " + path + " (" + reason + ")"};
}

Message OpenFailure(const std::string& path, const std::string& reason) {
  return Message{kOpenOutputTitle, "The file could not be read: " + path + " (" + reason + ")"};
}

// The file that path names once every symbolic link is followed, the last
// one included; the path itself when it names no file yet or no link. A
// relative link is read from the folder that holds it.
fs::path FinalTarget(const fs::path& path, std::error_code& error) {
  fs::path current = path;
  for (int link = 0; link < kMostLinksFollowed; ++link) {
    const fs::file_status status = fs::symlink_status(current, error);
    if (error) {
      if (error == std::errc::no_such_file_or_directory) error.clear();
      return current;
    }
    if (!fs::is_symlink(status)) return current;
    const fs::path points_to = fs::read_symlink(current, error);
    if (error) return current;
    current = points_to.is_absolute() ? points_to : current.parent_path() / points_to;
  }
  error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
  return current;
}

// The name of a temporary file beside the target: the process number and a
// count, so that the temporaries of a program that was killed never stand
// in the way; a name that is taken is passed over for the next count.
fs::path TemporaryName(const fs::path& folder, const fs::path& target) {
  static std::atomic<std::uint64_t> count{0};
  return folder / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                   std::to_string(count.fetch_add(1)) + ".saving");
}

// A temporary file beside the target, open for writing: a file without a
// name where the file system offers one (a program killed while it writes
// leaves nothing behind), else a new file under a name no other file has.
struct TemporaryFile {
  int descriptor = -1;
  // Empty while the file has no name.
  fs::path name;
};

// The name is the file's once it is made (a move, which cannot fail).
int CreateNamedTemporary(const fs::path& folder, const fs::path& target, TemporaryFile& file) {
  for (;;) {
    fs::path name = TemporaryName(folder, target);
    file.descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.descriptor >= 0) {
      file.name = std::move(name);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
}

int CreateTemporary(const fs::path& folder, const fs::path& target, TemporaryFile& file) {
#ifdef O_TMPFILE
  file.descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (file.descriptor >= 0) return 0;
#endif
  return CreateNamedTemporary(folder, target, file);
}

// Gives the file without a name a temporary name beside the target, through
// the process's own view of its open files.
int NameTemporary(const fs::path& folder, const fs::path& target, TemporaryFile& file) {
  const std::string open_file = "/proc/self/fd/" + std::to_string(file.descriptor);
  for (;;) {
    fs::path name = TemporaryName(folder, target);
    if (::linkat(AT_FDCWD, open_file.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      file.name = std::move(name);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
}

// Writes every byte, a write cut short by a signal or by the size of a
// pipe's buffer is continued; the error number of the failed write, or 0.
int WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return ::fsync(descriptor) == 0 ? 0 : errno;
}

// Writes the bytes to a temporary file beside the target, with the access
// rights of the file it replaces, and closes it: 0 with the file named, or
// the error number with nothing left behind.
int WriteTemporary(const fs::path& target, const fs::file_status& existing, std::string_view bytes,
                   TemporaryFile& file) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  int error = CreateTemporary(folder, target, file);
  if (error != 0) return error;
  error = WriteAll(file.descriptor, bytes);
  if (error == 0 && fs::is_regular_file(existing) &&
      ::fchmod(file.descriptor, static_cast<mode_t>(existing.permissions())) != 0) {
    error = errno;
  }
  if (error == 0 && file.name.empty()) error = NameTemporary(folder, target, file);
  if (::close(file.descriptor) != 0 && error == 0) error = errno;
  file.descriptor = -1;
  if (error != 0 && !file.name.empty()) {
    ::unlink(file.name.c_str());
    file.name.clear();
  }
  return error;
}

// Why a set of files was not written: the file (from 0) that failed, the
// reason, and how many files of the set were already in place (0 unless
// renaming that file failed).
struct FileSetFailure {
  std::size_t file = 0;
  std::string reason;
  std::size_t replaced = 0;
};

// A file of a set on its way to its target.
struct PendingFile {
  std::string_view path;
  std::string_view bytes;
  fs::path target;
  fs::file_status existing;
  TemporaryFile temporary;
};

// The files of a set, their temporaries closed and removed on every way
// out (running out of memory too) unless renamed over their targets; which
// file is being dealt with and how many are in place.
struct PendingFiles {
  PendingFiles() = default;
  PendingFiles(const PendingFiles&) = delete;
  PendingFiles& operator=(const PendingFiles&) = delete;
  ~PendingFiles() {
    for (const PendingFile& file : files) {
      if (file.temporary.descriptor >= 0) ::close(file.temporary.descriptor);
      if (!file.temporary.name.empty()) ::unlink(file.temporary.name.c_str());
    }
  }
  std::vector<PendingFile> files;
  std::size_t current = 0;
  std::size_t replaced = 0;
};

// Writing over a symbolic link writes the file it points to and leaves the
// link in place; a folder, FIFO or device in the way is refused, and it is
// never opened, so a FIFO cannot make the write wait.
std::optional<std::string> CheckTarget(PendingFile& file) {
  std::error_code error_code;
  file.target = FinalTarget(fs::path(file.path), error_code);
  if (error_code) return error_code.message();
  std::error_code ignored;
  file.existing = fs::status(file.target, ignored);
  if (fs::exists(file.existing) && !fs::is_regular_file(file.existing)) return kNotARegularFile;
  return std::nullopt;
}

// Every target checked, then every file written beside its target, then
// the temporaries renamed over the targets in order.
std::optional<FileSetFailure> ReplaceAll(PendingFiles& set) {
  std::vector<PendingFile>& files = set.files;
  for (set.current = 0; set.current < files.size(); ++set.current) {
    if (std::optional<std::string> refused = CheckTarget(files[set.current])) {
      return FileSetFailure{set.current, *refused, 0};
    }
  }
  for (set.current = 0; set.current < files.size(); ++set.current) {
    PendingFile& file = files[set.current];
    if (const int error = WriteTemporary(file.target, file.existing, file.bytes, file.temporary); error != 0) {
      return FileSetFailure{set.current, std::strerror(error), 0};
    }
  }
  for (set.current = 0; set.current < files.size(); ++set.current) {
    PendingFile& file = files[set.current];
    if (::rename(file.temporary.name.c_str(), file.target.c_str()) != 0) {
      return FileSetFailure{set.current, std::strerror(errno), set.replaced};
    }
    file.temporary.name.clear();
    ++set.replaced;
  }
  return std::nullopt;
}

// Writes the files, given as (path, bytes); why the set was not written.
std::optional<FileSetFailure> ReplaceSet(const std::vector<std::pair<std::string_view, std::string_view>>& files) {
  PendingFiles set;
  try {
    set.files.resize(files.size());
    for (std::size_t k = 0; k < files.size(); ++k) std::tie(set.files[k].path, set.files[k].bytes) = files[k];
    return ReplaceAll(set);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return FileSetFailure{set.current, kNotEnoughMemory, set.replaced};
}

std::variant<std::string, Message> ReadLines(const std::string& path) {
  LineReader reader(path);
  if (reader.IsNotRegularFile()) return OpenFailure(path, kNotARegularFile);
  if (!reader.IsOpen()) return OpenFailure(path, std::strerror(reader.Error()));
  std::string log_text;
  std::string_view line;
  while (reader.Next(line)) {
    log_text.append(line);
    log_text.append("\r\n");
  }
  if (reader.Failed()) return OpenFailure(path, std::strerror(reader.Error()));
  return log_text;
}

}  // namespace

std::string SavedFileName(std::string_view typed_name) {
  std::string name(typed_name);
  if (!name.ends_with(kTextExtension)) name.append(kTextExtension);
  return name;
}

std::string FilePathIn(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.ends_with('/')) path.push_back('/');
  path.append(name);
  return path;
}

std::optional<std::string> ReplaceFileContents(const std::string& path, std::string_view bytes) {
  try {
    std::optional<FileSetFailure> failure = ReplaceSet({{path, bytes}});
    if (!failure) return std::nullopt;
    return std::move(failure->reason);
  } catch (const std::bad_alloc&) {
    return kNotEnoughMemory;
  } catch (const std::length_error&) {
    return kNotEnoughMemory;
  }
}

std::optional<Message> SaveOutputFile(const std::string& path, std::string_view log_text) {
  try {
    std::optional<std::string> reason = ReplaceFileContents(path, log_text);
    if (!reason) return std::nullopt;
    return SaveFailure(path, *reason);
  } catch (const std::bad_alloc&) {
    return SaveFailure(path, kNotEnoughMemory);
  } catch (const std::length_error&) {
    return SaveFailure(path, kNotEnoughMemory);
  }
}

std::optional<Message> SaveOutputFiles(const std::vector<std::pair<std::string, std::string>>& files) {
  try {
    const std::optional<FileSetFailure> failure =
        ReplaceSet(std::vector<std::pair<std::string_view, std::string_view>>(files.begin(), files.end()));
    if (!failure) return std::nullopt;
    Message message = SaveFailure(files[failure->file].first, failure->reason);
    if (failure->replaced > 0) {
      message.text += ". The files before it were saved:";
      for (std::size_t k = 0; k < failure->replaced; ++k) message.text += (k > 0 ? ", " : " ") + files[k].first;
      message.text += "; the others are as they were.";
    }
    return message;
  } catch (const std::bad_alloc&) {
    return SaveFailure(files.front().first, kNotEnoughMemory);
  } catch (const std::length_error&) {
    return SaveFailure(files.front().first, kNotEnoughMemory);
  }
}

std::variant<std::string, Message> ReadOutputFile(const std::string& path) {
  try {
    return ReadLines(path);
  } catch (const std::bad_alloc&) {
    return OpenFailure(path, kNotEnoughMemory);
  } catch (const std::length_error&) {
    return OpenFailure(path, kNotEnoughMemory);
  }
}

}  // namespace quarn
