#include <benchmark/benchmark.h>

#include <variant>

#include "analysis/output_sink.h"
#include "analysis/strata.h"
#include "data/parallel_chunks.h"
#include "dif/sibtest_dif.h"
#include "dif/sibtest_report.h"
#include "dif/sibtest_request.h"
#include "generated_data.h"
#include "report_digest.h"
#include "statistics.h"
#include "touch_memory.h"

namespace quarn {
namespace {

// SIBTEST and the Crossing SIBTEST of the fifty 0/1 items of the million
// cases by Var 51, each on its rest score of the other 49, with the report:
// each item's own strata, one pass over its cases for the conditional means
// and variances, and coefficient alpha from one pass over the items per
// step. `permutations` adds the randomization p. The strata of the sum are
// made before timing, as OK makes them before the analysis.
void TimeSibtest(benchmark::State& state, std::int64_t permutations, std::uint64_t expected_digest) {
  const DataSet& data = bench::MillionDichotomousCases();
  AnalysisChoices choices = bench::AllItemsByGroup(bench::kDichotomousItems, static_cast<std::int32_t>(state.range(0)));
  choices.print_strata = false;
  choices.sibtest_options.Permutations = permutations;
  const AnalysisRequest request = std::get<AnalysisRequest>(ValidateSibtestRequest(choices));
  const Strata strata = std::get<Strata>(AssignStrata(request, data, ItemRange::NotGathered));
  bool checked = false;
  bench::TouchAndFreeMemory(bench::kMemoryBeforeTiming);
  for (auto _ : state) {
    std::variant<SibtestResults, Message> results = ComputeSibtest(data, request, strata);
    if (const Message* message = std::get_if<Message>(&results)) {
      state.SkipWithError(message->text.c_str());
      break;
    }
    StringSink sink;
    WriteSibtestReport(std::get<SibtestResults>(results), request, strata, sink);
    benchmark::DoNotOptimize(sink.Text().data());
    if (!checked) {
      state.PauseTiming();
      if (!bench::CheckReportDigest(state, sink.Text(), expected_digest)) break;
      checked = true;
      state.ResumeTiming();
    }
  }
}

void BM_SibtestItems(benchmark::State& state) { TimeSibtest(state, 0, 0xced7a1bb801b9544ull); }
BENCHMARK(BM_SibtestItems)->ArgName("threads")->Arg(1)->Arg(AllCores())->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::Minimum);

void BM_SibtestPermutations(benchmark::State& state) { TimeSibtest(state, 1000, 0x1f33bdba8255ac44ull); }
BENCHMARK(BM_SibtestPermutations)->ArgName("threads")->Arg(1)->Arg(AllCores())->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::Minimum);

}  // namespace
}  // namespace quarn
