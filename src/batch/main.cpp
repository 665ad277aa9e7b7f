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
#include "batch/plot_module.h"
#include "data/memory_pools.h"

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
#ifdef SIGXFSZ
  // A file written past the file-size limit is a failed write as well.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  quarn::ShareOneMemoryPoolUnderAnAddressLimit();
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  // The graphs are drawn by the window library, which this program does not
  // link: the drawing module is opened only when --plot or the HTML page of
  // --results asks for a graph.
  const std::vector<std::string> modules = quarn::PlotModuleCandidates(quarn::ProgramDir(), QUARN_PLOT_MODULE_RELATIVE_DIR);
  const quarn::PlotWriter write_plot = quarn::PlotModuleWriter(modules);
  const quarn::SvgRenderer render_svg = quarn::PlotModuleSvgRenderer(modules);
  return quarn::RunBatch(arguments, stdout, stderr, write_plot, render_svg);
}
