#pragma once

// The two functions the drawing module libquarn-plot exports. quarn-batch
// opens the module only when --plot or an HTML page asks for a graph, so
// that a run without one loads no window library. Both sides are built from
// the same sources by the same compiler; the version in the symbols' names
// keeps a module of another build from being called with a different layout
// of PlotData.

#include <string>

#include "data/message.h"
#include "graphs/plot_data.h"

namespace quarn {

inline constexpr const char* kPlotModuleFile = "libquarn-plot.so";
inline constexpr const char* kSavePlotSymbol = "quarn_save_plot_v1";
inline constexpr const char* kRenderSvgSymbol = "quarn_render_svg_v1";

// Draws `plot` into the file `path` at width x height pixels, of the type its
// name ends in (".png", ".svg" or ".pdf"), as the graph window saves it.
// Returns true when the file was written; otherwise fills `refusal` with the
// reason.
using SavePlotFunction = bool (*)(const PlotData* plot, const char* path, int width, int height, Message* refusal);

// Draws `plot` at width x height pixels as the text of an SVG document into
// `svg`; false when it could not be drawn.
using RenderSvgFunction = bool (*)(const PlotData* plot, int width, int height, std::string* svg);

}  // namespace quarn
