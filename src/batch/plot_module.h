#pragma once

#include <string>
#include <vector>

#include "batch/batch_run.h"

namespace quarn {

// The places where quarn-batch looks for the drawing module, in order:
// beside the program itself, then the library folder of the installation
// (`relative_library_dir` from the program's folder).
std::vector<std::string> PlotModuleCandidates(const std::string& program_dir, const std::string& relative_library_dir);

// A PlotWriter that opens the drawing module at its first graph, from the
// first of `candidates` that exists, and draws at the size it is given. A
// module that is missing or cannot be opened is a message, not a crash.
PlotWriter PlotModuleWriter(std::vector<std::string> candidates);

// An SvgRenderer that opens the drawing module in the same way; a graph it
// cannot draw is an empty text.
SvgRenderer PlotModuleSvgRenderer(std::vector<std::string> candidates);

// The folder of the running program, from /proc/self/exe; empty when unknown.
std::string ProgramDir();

}  // namespace quarn
