/*
 * Makes the parent folders a results path lacks and returns them outermost first, a list that
 * FoldersMadeNote reads in order and RemoveEmptyFolders walks backwards to clear them away again.
 */
#include "batch/results_folder.h"

#include <filesystem>
#include <system_error>

#include "export/export_files.h"

namespace quarn {

std::variant<std::vector<std::string>, Message> MakeResultsFolders(const std::string& target) {
  namespace fs = std::filesystem;
  std::vector<fs::path> missing;
  std::error_code error;
  // Climbs from the parent, not from the target: for a/b/verbal it tests a/b and then a, and stops
  // at the first that exists.
  for (fs::path folder = fs::path(target).parent_path(); !folder.empty() && !fs::exists(folder, error);
       folder = folder.parent_path()) {
    missing.push_back(folder);
    // A root is its own parent, so without this the climb would never end.
    if (folder == folder.parent_path()) break;
  }
  std::vector<std::string> made;
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    if (!fs::create_directory(*folder, error) || error) {
      RemoveEmptyFolders(made);
      return Message{kExportResultsTitle, "The folder for the results could not be made: " + folder->string() + " (" +
                                              error.message() + ")"};
    }
    made.push_back(folder->string());
  }
  return made;
}

std::string FoldersMadeNote(const std::vector<std::string>& made) {
  if (made.size() == 1) return "The folder " + made.front() + " did not exist and was made for the results.";
  std::string listed;
  for (std::size_t k = 0; k < made.size(); ++k) {
    listed += (k == 0 ? "" : k + 1 == made.size() ? " and " : ", ") + made[k];
  }
  return "The folders " + listed + " did not exist and were made for the results.";
}

void RemoveEmptyFolders(const std::vector<std::string>& made) {
  // A parent is empty only once its child is gone, hence the reversed walk.
  for (auto folder = made.rbegin(); folder != made.rend(); ++folder) {
    std::error_code error;
    if (std::filesystem::is_empty(*folder, error)) std::filesystem::remove(*folder, error);
  }
}

}  // namespace quarn
