#pragma once

#include <QString>

#include "graphs/plot_data.h"

class QChart;

namespace quarn {

// Draws plot data as a Qt chart: markers with their error bars, joined lines
// broken where a value is missing, dashed reference lines, the category axis
// labelled slot by slot and a legend of the named series.
QChart* BuildChart(const PlotData& plot);

}  // namespace quarn
