#include "dsf/cumulative_dsf.h"

#include <cmath>

#include "dif/liu_agresti.h"
#include "dsf/dsf_run.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

constexpr const char* kCumulativeTitle = "DSF Analysis: Cumulative dichotomization";

// The tables of every cut point, each over the taking-part strata in
// ascending order, with R<= and F<= running over the categories from the
// lowest up to the cut point.
std::vector<std::vector<StepTable>> CumulativeStepTables(const CategoryCounts& counts) {
  const std::size_t cut_points = counts.Categories().CutPointCount();
  std::vector<std::vector<StepTable>> tables(cut_points);
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    const std::int64_t n_r = counts.GroupTotal(REFERENCE_GROUP, slot);
    const std::int64_t n_f = counts.GroupTotal(FOCAL_GROUP, slot);
    if (!(n_r > 0 && n_f > 0)) continue;
    std::int64_t r_le = 0;
    std::int64_t f_le = 0;
    for (std::size_t j = 0; j < cut_points; ++j) {
      r_le += counts.At(REFERENCE_GROUP, slot, j);
      f_le += counts.At(FOCAL_GROUP, slot, j);
      tables[j].push_back(StepTable{r_le, n_r - r_le, f_le, n_f - f_le});
    }
  }
  return tables;
}

}  // namespace

CumulativeDsfItem ComputeCumulativeDsfItem(const CategoryCounts& counts, std::int32_t item) {
  CumulativeDsfItem results;
  results.Variable = item;
  const LiuAgrestiValues liu_agresti = LiuAgrestiEstimate(counts);
  if (liu_agresti.LogOddsRatio) results.LiuAgrestiLor = RoundedStatistic(*liu_agresti.LogOddsRatio, 3);
  if (liu_agresti.Variance) results.LorSe = RoundedStatistic(std::sqrt(*liu_agresti.Variance), 3);

  const std::vector<std::vector<StepTable>> tables = CumulativeStepTables(counts);
  for (std::size_t j = 0; j < tables.size(); ++j) {
    results.Steps.push_back({counts.Categories().Score[j] + 1.0f, StepLogOddsRatio(tables[j])});
  }
  return results;
}

std::string WriteCumulativeDsfBlock(const CumulativeDsfItem& results) {
  return WriteDsfBlock(results.Variable, "CU-LOR", results.Steps,
                       "L-A LOR = " + FormatResult(results.LiuAgrestiLor) + "   LOR SE = " + FormatResult(results.LorSe));
}

DsfRun<CumulativeDsfItem> ComputeCumulativeDsf(const DataSet& data, const AnalysisRequest& request, const Strata& strata) {
  return ComputeDsfItems(data, request, strata, ComputeCumulativeDsfItem);
}

void WriteCumulativeDsfReport(const CumulativeDsfResults& results, const AnalysisRequest& request,
                          const StrataSummary& strata, OutputSink& sink) {
  WriteDsfReport(kCumulativeTitle, results, request, strata, sink, WriteCumulativeDsfBlock);
}

}  // namespace quarn
