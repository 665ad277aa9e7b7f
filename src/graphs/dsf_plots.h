#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "analysis/analysis_request.h"
#include "dsf/dsf_block.h"
#include "graphs/plot_data.h"

namespace quarn {

// The step rows of one item of a DSF run, as its report block prints them.
struct DsfItemSteps {
  std::int32_t Variable = 0;
  std::vector<DsfStepRow> Steps;
};

// "DSF Steps": one row per step of each item, "Var 4 step 2", with the
// step's printed log odds ratio and a 95 % band of 1.96 printed standard
// errors either side; one series per item and a reference line at 0.
// `method` names the log odds ratio ("Cumulative" or "Adjacent categories").
PlotData DsfStepsPlot(std::string_view method, const std::vector<DsfItemSteps>& items,
                      const AnalysisRequest& request, const VariableDescriptions& variables = {});

}  // namespace quarn
