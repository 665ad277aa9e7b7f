#pragma once

#include <string>
#include <variant>
#include <vector>

#include "data/message.h"

namespace quarn {

// The folders that --results names and that do not exist yet, created
// outermost first, so that `--results out/verbal` writes out/verbal_items.csv
// ... whether out/ is there or not; the refusal names the folder that could
// not be made.
std::variant<std::vector<std::string>, Message> MakeResultsFolders(const std::string& target);

// The note that says which folders were made.
std::string FoldersMadeNote(const std::vector<std::string>& made);

// Removes, innermost first, those of the folders made that are still empty:
// an export that failed leaves no trace.
void RemoveEmptyFolders(const std::vector<std::string>& made);

}  // namespace quarn
