#include "dsf/adjacent_dsf.h"

#include <cmath>

#include "dsf/dsf_run.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

constexpr const char* kAdjacentTitle = "DSF Analysis: Adjacent categories dichotomization";

double Quotient(std::int64_t numerator, std::int64_t denominator) {
  return static_cast<double>(numerator) / static_cast<double>(denominator);
}

}  // namespace

AdjacentDsfItem ComputeAdjacentDsfItem(const CategoryCounts& counts, std::int32_t item) {
  const std::size_t cut_points = counts.Categories().CutPointCount();
  std::vector<std::vector<StepTable>> tables(cut_points);
  double a_i = 0.0;
  double b_i = 0.0;
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    for (std::size_t j = 0; j < cut_points; ++j) {
      // The lower category stands for the responses at or below the step,
      // the upper one for those above it.
      const StepTable t{counts.At(REFERENCE_GROUP, slot, j), counts.At(REFERENCE_GROUP, slot, j + 1),
                        counts.At(FOCAL_GROUP, slot, j), counts.At(FOCAL_GROUP, slot, j + 1)};
      if (!(t.RLe + t.RGt > 0 && t.FLe + t.FGt > 0)) continue;
      a_i += Quotient(t.RLe * t.FGt, t.N());
      b_i += Quotient(t.RGt * t.FLe, t.N());
      tables[j].push_back(t);
    }
  }

  AdjacentDsfItem results;
  results.Variable = item;
  if (a_i > 0.0 && b_i > 0.0) {
    const float psi_i = static_cast<float>(a_i / b_i);
    results.ItemLevelLor = RoundedStatistic(-std::log(static_cast<double>(psi_i)), 3);
  }
  for (std::size_t j = 0; j < cut_points; ++j) {
    results.Steps.push_back({counts.Categories().Score[j] + 1.0f, StepLogOddsRatio(tables[j])});
  }
  return results;
}

std::string WriteAdjacentDsfBlock(const AdjacentDsfItem& results) {
  return WriteDsfBlock(results.Variable, "AC-LOR", results.Steps, "Item-Level LOR = " + FormatResult(results.ItemLevelLor));
}

DsfRun<AdjacentDsfItem> ComputeAdjacentDsf(const DataSet& data, const AnalysisRequest& request, const Strata& strata) {
  return ComputeDsfItems(data, request, strata, ComputeAdjacentDsfItem);
}

void WriteAdjacentDsfReport(const AdjacentDsfResults& results, const AnalysisRequest& request,
                          const StrataSummary& strata, OutputSink& sink) {
  WriteDsfReport(kAdjacentTitle, results, request, strata, sink, WriteAdjacentDsfBlock);
}

}  // namespace quarn
