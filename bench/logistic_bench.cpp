#include <benchmark/benchmark.h>

#include <variant>

#include "analysis/output_sink.h"
#include "analysis/strata.h"
#include "data/parallel_chunks.h"
#include "dif/logistic_dif.h"
#include "dif/logistic_report.h"
#include "dif/ordinal_dif.h"
#include "dif/ordinal_report.h"
#include "generated_data.h"
#include "report_digest.h"
#include "statistics.h"
#include "touch_memory.h"

namespace quarn {
namespace {

// The whole logistic regression run over fifty 0/1 items of a million cases
// as OK will start it: the request check, the strata, one pass over the
// cases per item that counts its (score, group, response) cells, the three
// fits of each item and the report; then the same with iterative
// purification by the LR test of both.
template <bool kPurify>
void BM_LogisticDifRun(benchmark::State& state) {
  const DataSet& data = bench::MillionDichotomousCases();
  AnalysisChoices choices = bench::AllItemsByGroup(bench::kDichotomousItems, static_cast<std::int32_t>(state.range(0)));
  choices.dif_options.Purify = kPurify;
  bool checked = false;
  bench::TouchAndFreeMemory(bench::kMemoryBeforeTiming);
  for (auto _ : state) {
    const AnalysisRequest request = std::get<AnalysisRequest>(ValidateRequest(choices));
    const Strata strata = std::get<Strata>(AssignStrata(request, data, ItemRange::NotGathered));
    std::variant<LogisticDifResults, Message> results = ComputeLogisticDif(data, request, strata);
    StringSink sink;
    WriteLogisticDifReport(std::get<LogisticDifResults>(results), request, strata, sink);
    benchmark::DoNotOptimize(sink.Text().data());
    if (!checked) {
      state.PauseTiming();
      if (!bench::CheckReportDigest(state, sink.Text(), kPurify ? 0xd768e438479988c4ull : 0x4468fbbe4defcf75ull)) break;
      checked = true;
      state.ResumeTiming();
    }
  }
}
BENCHMARK_TEMPLATE(BM_LogisticDifRun, false)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(AllCores())
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::Minimum);
BENCHMARK_TEMPLATE(BM_LogisticDifRun, true)
    ->ArgName("threads")
    ->Arg(AllCores())
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::Minimum);

// The ordinal run over the twenty polytomous items scored 0..4.
void BM_OrdinalDifRun(benchmark::State& state) {
  const DataSet& data = bench::MillionPolytomousCases();
  const AnalysisChoices choices =
      bench::AllItemsByGroup(bench::kPolytomousItems, static_cast<std::int32_t>(state.range(0)));
  bool checked = false;
  bench::TouchAndFreeMemory(bench::kMemoryBeforeTiming);
  for (auto _ : state) {
    const AnalysisRequest request = std::get<AnalysisRequest>(ValidateRequest(choices));
    const Strata strata = std::get<Strata>(AssignStrata(request, data, ItemRange::Gathered));
    std::variant<OrdinalDifResults, Message> results = ComputeOrdinalDif(data, request, strata);
    StringSink sink;
    WriteOrdinalDifReport(std::get<OrdinalDifResults>(results), request, strata, sink);
    benchmark::DoNotOptimize(sink.Text().data());
    if (!checked) {
      state.PauseTiming();
      if (!bench::CheckReportDigest(state, sink.Text(), 0x925131aef38ebb51ull)) break;
      checked = true;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_OrdinalDifRun)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(AllCores())
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::Minimum);

}  // namespace
}  // namespace quarn
