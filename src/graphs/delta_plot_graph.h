#pragma once

#include <string_view>

#include "analysis/analysis_request.h"
#include "data/data_set.h"
#include "dif/delta_plot.h"
#include "graphs/plot_data.h"

namespace quarn {

// The kind of graph (--plot-kind) of Angoff's delta plot.
inline constexpr std::string_view kDeltaPlotKind = "delta-plot";

// "Delta Plot": each item's delta in the focal group over its delta in the
// reference group, the items the plot flags apart and named; the major axis
// and the two lines at the threshold's distance either side of it. A line
// under the title gives the axis, the threshold and the items flagged, or
// why there is no axis.
PlotData DeltaPlotGraph(const DeltaPlotResults& plot, const AnalysisRequest& request,
                        const VariableDescriptions& variables = {});

}  // namespace quarn
