#pragma once

#include <QColor>
#include <QString>

#include "graphs/plot_data.h"

class QChart;

namespace quarn {

// What the chart's legend names: every series and reference line, or the
// reference lines alone, for a window that names the series in a list of
// its own beside the chart.
enum class LegendEntries { Every, ReferenceLinesOnly };

// Draws plot data as a Qt chart: markers with their error bars, joined lines
// broken where a value is missing, dashed reference lines, the category axis
// labelled slot by slot and a legend of the named series.
QChart* BuildChart(const PlotData& plot, LegendEntries entries = LegendEntries::Every);

// The colour a series of the plot is drawn in, as SeriesRgb gives it.
QColor SeriesColour(const PlotData& plot, std::size_t index);

}  // namespace quarn
