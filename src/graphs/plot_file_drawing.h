#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>
#include <string>

#include "data/message.h"
#include "graphs/plot_data.h"

namespace quarn {

// The chart of `plot` alone, laid out at the given size on a white ground
// (without the frame a window draws around it), as an image.
QImage RenderPlot(const PlotData& plot, QSize size);

// Writes the chart of `plot` as RenderPlot draws it, of the type its name
// ends in: ".png", ".svg" or ".pdf", in any case. The message says why the
// file was not written, a name of any other ending among the reasons.
std::optional<Message> SavePlot(const PlotData& plot, const QString& path, QSize size);

// The chart of `plot` at the given size as the text of an SVG document, for
// a page that shows it inline; empty when it could not be drawn.
std::string RenderPlotSvg(const PlotData& plot, QSize size);

}  // namespace quarn
