#pragma once

#include <cstdio>
#include <string_view>
#include <vector>

namespace quarn {

inline constexpr int kExitRan = 0;
// A message stopped the run, or its output could not be written.
inline constexpr int kExitMessage = 1;
inline constexpr int kExitUsage = 2;

// One run of quarn-batch: read the command line, import the file, check the
// variable numbers, run the analysis. The log text goes to `out` once the run
// is over, messages and usage to `err`, one message a line. Returns the exit
// status.
int RunBatch(const std::vector<std::string_view>& arguments, std::FILE* out, std::FILE* err);

}  // namespace quarn
