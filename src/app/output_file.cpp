#include "app/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "data/line_reader.h"

namespace quarn {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTextExtension = ".txt";
constexpr int kTemporaryNameAttempts = 100;

Message SaveFailure(const std::string& path, const std::string& reason) {
  return Message{kSaveOutputTitle, "The file could not be saved: " + path + " (" + reason + ")"};
}

Message OpenFailure(const std::string& path, const std::string& reason) {
  return Message{kOpenOutputTitle, "The file could not be read: " + path + " (" + reason + ")"};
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
  const fs::path target(path);
  fs::path temporary;
  int error = 0;
  std::FILE* file = CreateTemporaryFile(target, temporary, error);
  if (file == nullptr) return SaveFailure(path, std::strerror(error));
  std::error_code ignored;
  if (!WriteAndClose(file, log_text, error)) {
    fs::remove(temporary, ignored);
    return SaveFailure(path, std::strerror(error));
  }
  // A file saved over keeps its access rights.
  const fs::file_status existing = fs::status(target, ignored);
  if (fs::is_regular_file(existing)) fs::permissions(temporary, existing.permissions(), ignored);
  std::error_code renamed;
  fs::rename(temporary, target, renamed);
  if (renamed) {
    fs::remove(temporary, ignored);
    return SaveFailure(path, renamed.message());
  }
  return std::nullopt;
}

std::variant<std::string, Message> ReadOutputFile(const std::string& path) {
  errno = 0;
  LineReader reader(path);
  if (!reader.IsOpen()) return OpenFailure(path, std::strerror(errno));
  std::string log_text;
  std::string_view line;
  while (reader.Next(line)) {
    log_text.append(line);
    log_text.append("\r\n");
  }
  if (reader.Failed()) return OpenFailure(path, std::strerror(errno));
  return log_text;
}

}  // namespace quarn
