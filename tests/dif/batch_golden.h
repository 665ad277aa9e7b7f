#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace quarn::testing {

// The standard output of quarn-batch run from the test data folder, so that
// a data path such as data/verbal.txt appears in the report as given.
inline std::string RunBatchInTestData(const std::string& arguments) {
  const std::string command = std::string("cd '") + QUARN_TEST_DATA + "' && LC_ALL=C '" +
                              QUARN_BATCH_PROGRAM + "' " + arguments + " 2>/dev/null";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
    pclose(pipe);
  }
  return output;
}

inline std::string ReadTestDataFile(const std::string& relative_path) {
  std::ifstream file(std::string(QUARN_TEST_DATA) + "/" + relative_path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The first line (from 1) where two texts differ and both versions of it,
// or an empty text when they are equal.
inline std::string FirstDifference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  std::istringstream expected_lines(expected);
  std::istringstream actual_lines(actual);
  std::string e;
  std::string a;
  for (int line = 1;; ++line) {
    const bool has_e = static_cast<bool>(std::getline(expected_lines, e));
    const bool has_a = static_cast<bool>(std::getline(actual_lines, a));
    if (!has_e && !has_a) return "texts differ only in their final bytes";
    if (!has_e || !has_a || e != a) {
      return "line " + std::to_string(line) + "\n  expected: [" + (has_e ? e : "<end>") +
             "]\n  actual:   [" + (has_a ? a : "<end>") + "]";
    }
  }
}

}  // namespace quarn::testing
