#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_request.h"
#include "analysis/output_sink.h"
#include "analysis/report_frame.h"
#include "analysis/strata.h"
#include "dtf/dtf_estimators.h"

namespace quarn {

struct DtfRow {
  std::string Statistic;
  DtfEstimate Estimate;
};

// The results of one DTF run: the estimators' inputs of every selected item
// (in list order), the unweighted and the weighted row, and the group
// frequencies of each stratum as the last item's count table holds them.
struct DtfResults {
  std::vector<std::int32_t> Variables;
  std::vector<DtfItemInput> Items;
  std::vector<DtfRow> Rows;
  StratumGroupFrequencies StratumFrequencies;
};

// The DTF table: title, heading, one row per estimator, in cells of 15
// characters, and the three empty lines after it.
std::string WriteDtfTable(std::string_view title, const std::vector<DtfRow>& rows);

// The three appends of a DTF report: header block, the stratum table when
// asked for, and the DTF table.
void WriteDtfReport(std::string_view title, std::string_view table_title, const DtfResults& results,
                    const AnalysisRequest& request, const StrataSummary& strata, OutputSink& sink);

}  // namespace quarn
