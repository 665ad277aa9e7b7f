#include "data/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

#include "data/line_reader.h"

namespace quarn {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTextExtension = ".txt";
constexpr int kTemporaryNameAttempts = 100;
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

// Creates a new file beside the target that no other file has the name of.
std::FILE* CreateTemporaryFile(const fs::path& target, fs::path& temporary, int& error) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    temporary = folder / ("." + target.filename().string() + "." + std::to_string(attempt) + ".saving");
    std::FILE* file = std::fopen(temporary.c_str(), "wbx");
    if (file != nullptr) return file;
    if (errno != EEXIST) break;
  }
  error = errno;
  return nullptr;
}

// Writes the whole text and makes sure it reached the disk; false with the
// error number when any step failed. The file is closed either way.
bool WriteAndClose(std::FILE* file, std::string_view text, int& error) {
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0 &&
                 ::fsync(::fileno(file)) == 0;
  if (!written) error = errno;
  if (std::fclose(file) != 0 && written) {
    error = errno;
    written = false;
  }
  return written;
}

// Saving over a symbolic link writes the file it points to and leaves the
// link in place; a folder, FIFO or device in the way is refused, and it is
// never opened, so a FIFO cannot make the save wait.
std::optional<Message> SaveOver(const std::string& path, std::string_view log_text) {
  std::error_code error_code;
  const fs::path target = FinalTarget(path, error_code);
  if (error_code) return SaveFailure(path, error_code.message());
  std::error_code ignored;
  const fs::file_status existing = fs::status(target, ignored);
  if (fs::exists(existing) && !fs::is_regular_file(existing)) return SaveFailure(path, kNotARegularFile);
  fs::path temporary;
  int error = 0;
  std::FILE* file = CreateTemporaryFile(target, temporary, error);
  if (file == nullptr) return SaveFailure(path, std::strerror(error));
  if (!WriteAndClose(file, log_text, error)) {
    fs::remove(temporary, ignored);
    return SaveFailure(path, std::strerror(error));
  }
  // A file saved over keeps its access rights.
  if (fs::is_regular_file(existing)) fs::permissions(temporary, existing.permissions(), ignored);
  std::error_code renamed;
  fs::rename(temporary, target, renamed);
  if (renamed) {
    fs::remove(temporary, ignored);
    return SaveFailure(path, renamed.message());
  }
  return std::nullopt;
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

std::optional<Message> SaveOutputFile(const std::string& path, std::string_view log_text) {
  try {
    return SaveOver(path, log_text);
  } catch (const std::bad_alloc&) {
    return SaveFailure(path, kNotEnoughMemory);
  } catch (const std::length_error&) {
    return SaveFailure(path, kNotEnoughMemory);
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
