#include "batch/plot_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <variant>

#include "batch/plot_module_entry.h"

namespace quarn {

namespace {

Message PlotRefusal(const std::string& text) { return Message{"Save Graph", "The graph could not be drawn: " + text}; }

// The function `symbol` of the drawing module, from the first of `candidates`
// that exists; or why it cannot be had.
template <typename Function>
std::variant<Function, Message> ModuleFunction(const std::vector<std::string>& candidates, const char* symbol) {
  const std::string* found = nullptr;
  for (const std::string& candidate : candidates) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) {
      found = &candidate;
      break;
    }
  }
  if (found == nullptr) {
    std::string places;
    for (const std::string& candidate : candidates) places += (places.empty() ? "" : " or ") + candidate;
    return PlotRefusal(std::string("the drawing module ") + kPlotModuleFile + " is not installed (looked for " +
                       places + ").");
  }
  // An absolute path: the dynamic loader opens exactly this file and
  // searches no library path for it. The module stays loaded until exit.
  void* module = dlopen(found->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return PlotRefusal(std::string(dlerror()) + ".");
  const auto function = reinterpret_cast<Function>(dlsym(module, symbol));
  if (function == nullptr) return PlotRefusal(*found + " is not the drawing module of this quarn-batch.");
  return function;
}

}  // namespace

std::vector<std::string> PlotModuleCandidates(const std::string& program_dir, const std::string& relative_library_dir) {
  const std::filesystem::path dir(program_dir);
  return {(dir / kPlotModuleFile).string(), (dir / relative_library_dir / kPlotModuleFile).lexically_normal().string()};
}

PlotWriter PlotModuleWriter(std::vector<std::string> candidates) {
  return [candidates = std::move(candidates)](const PlotData& plot, const std::string& path,
                                              PlotSize size) -> std::optional<Message> {
    const std::variant<SavePlotFunction, Message> save = ModuleFunction<SavePlotFunction>(candidates, kSavePlotSymbol);
    if (const Message* refusal = std::get_if<Message>(&save)) return *refusal;
    Message refusal;
    if (std::get<SavePlotFunction>(save)(&plot, path.c_str(), size.Width, size.Height, &refusal)) {
      return std::nullopt;
    }
    return refusal;
  };
}

SvgRenderer PlotModuleSvgRenderer(std::vector<std::string> candidates) {
  return [candidates = std::move(candidates)](const PlotData& plot, PlotSize size) -> std::string {
    const std::variant<RenderSvgFunction, Message> render =
        ModuleFunction<RenderSvgFunction>(candidates, kRenderSvgSymbol);
    if (std::holds_alternative<Message>(render)) return std::string();
    std::string svg;
    if (!std::get<RenderSvgFunction>(render)(&plot, size.Width, size.Height, &svg)) return std::string();
    return svg;
  };
}

std::string ProgramDir() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "";
  return program.parent_path().string();
}

}  // namespace quarn
