#include <benchmark/benchmark.h>

#include "data/parallel_chunks.h"
#include "generated_data.h"
#include "whole_run.h"
#include "statistics.h"

namespace quarn {
namespace {

using bench::kDichotomousItems;

// The million cases of fifty 0/1 items with the focal group split by case
// number into three focal groups 1, 2 and 3 (the reference group 0 kept), made
// once; the import and this copy are not timed.
const DataSet& MillionCasesInFourGroups() {
  static const DataSet data = [] {
    DataSet copy = bench::MillionDichotomousCases();
    const std::int32_t group_var = kDichotomousItems + 1;
    for (std::int32_t i = 1; i <= copy.CaseCount(); ++i) {
      if (copy.Cell(i, group_var) == 1.0f) copy.SetCell(i, group_var, static_cast<float>(1 + i % 3));
    }
    return copy;
  }();
  return data;
}

// The whole generalized Mantel-Haenszel run over the fifty items with three
// focal groups (request check, strata, groups, counts, statistics and
// report), on the number of threads given.
void BM_GmhRun(benchmark::State& state) {
  AnalysisChoices choices = bench::AllItemsByGroup(kDichotomousItems, static_cast<std::int32_t>(state.range(0)));
  choices.focal_text = "1,2,3";
  bench::TimeWholeRun(state, "dif-gmh", MillionCasesInFourGroups(), choices, 0x17e6000efd677773ull);
}
BENCHMARK(BM_GmhRun)->ArgName("threads")->Arg(1)->Arg(AllCores())->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::Minimum);

// The same run purified by the GMH statistic with Holm's adjustment after
// the last step: every step a pass over the cases per item for its groups
// and one for its counts, then the purification blocks.
void BM_GmhPurificationRun(benchmark::State& state) {
  AnalysisChoices choices = bench::AllItemsByGroup(kDichotomousItems, static_cast<std::int32_t>(state.range(0)));
  choices.focal_text = "1,2,3";
  choices.dif_options.Purify = true;
  choices.dif_options.PAdjust = PAdjustMethod::Holm;
  bench::TimeWholeRun(state, "dif-gmh", MillionCasesInFourGroups(), choices, 0x06a7eb6185bf1f13ull);
}
BENCHMARK(BM_GmhPurificationRun)->ArgName("threads")->Arg(1)->Arg(AllCores())->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::Minimum);

}  // namespace
}  // namespace quarn
