#pragma once

#include <stdlib.h>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "../batch/batch_process.h"
#include "csv_reader.h"

namespace quarn::testing {

// A folder in /tmp for the files a run writes, removed with everything in it.
class ResultsFolder {
public:
  ResultsFolder() {
    char name[] = "/tmp/quarn_results_XXXXXX";
    path_ = mkdtemp(name);
  }
  ~ResultsFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ResultsFolder(const ResultsFolder&) = delete;
  ResultsFolder& operator=(const ResultsFolder&) = delete;

  const std::string& path() const { return path_; }
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(path_)) {
      names.insert(entry.path().filename());
    }
    return names;
  }
  CsvRows Csv(const std::string& name) const { return ReadCsv(ReadWholeFile(path_ + "/" + name)); }

private:
  std::string path_;
};

}  // namespace quarn::testing
