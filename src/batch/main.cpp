#include <clocale>
#include <csignal>
#include <cstdio>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "batch/batch_run.h"

int main(int argc, char** argv) {
  // Typed values and printed numbers use the decimal separator of the user's locale.
  std::setlocale(LC_ALL, "");
#ifdef _WIN32
  // The reports carry their own CR LF line ends.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
#ifdef SIGPIPE
  // A reader that went away is a failed write, reported and ended like any
  // other, rather than a silent death by signal.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return quarn::RunBatch(arguments, stdout, stderr);
}
