#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace quarn::testing {

struct BatchOutcome {
  std::string out;
  std::string err;
  int exit_status = -1;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Runs quarn-batch in the C locale from the test data folder, so that a data
// path such as data/bfi.txt appears in the report as given. `arguments` is
// shell text: quote values with blanks.
inline BatchOutcome RunBatchProgram(const std::string& arguments) {
  char err_path[] = "/tmp/quarn_batch_err_XXXXXX";
  const int err_file = mkstemp(err_path);
  if (err_file >= 0) close(err_file);
  const std::string command = std::string("cd '") + QUARN_TEST_DATA + "' && LC_ALL=C '" + QUARN_BATCH_PROGRAM +
                              "' " + arguments + " 2>'" + err_path + "'";
  BatchOutcome outcome;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.out.append(buffer, read);
    const int status = pclose(pipe);
    if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  }
  outcome.err = ReadWholeFile(err_path);
  std::remove(err_path);
  return outcome;
}

}  // namespace quarn::testing
