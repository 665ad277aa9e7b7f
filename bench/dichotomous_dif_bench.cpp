#include <benchmark/benchmark.h>

#include <optional>
#include <variant>

#include "analysis/output_sink.h"
#include "analysis/parallel_chunks.h"
#include "analysis/strata.h"
#include "catalog.h"
#include "dif/dichotomous_counts.h"
#include "generated_data.h"

namespace quarn {
namespace {

constexpr std::int32_t kCases = 1000000;
constexpr std::int32_t kItems = 50;

const DataSet& MillionCases() {
  static const DataSet data = bench::GeneratedDichotomousData(kCases, kItems, 20240611u);
  return data;
}

AnalysisChoices AllItemsByGroup() {
  AnalysisChoices choices;
  for (std::int32_t item = 1; item <= kItems; ++item) choices.checked_items.push_back(item);
  choices.group_var = kItems + 1;
  choices.reference_text = "0";
  choices.focal_text = "1";
  choices.print_strata = true;
  return choices;
}

// The whole dichotomous DIF run as OK starts it: the request check, the
// strata, fifty items and the report.
void BM_DichotomousDifRun(benchmark::State& state) {
  const DataSet& data = MillionCases();
  AnalysisChoices choices = AllItemsByGroup();
  choices.threads = static_cast<std::int32_t>(state.range(0));
  const CatalogEntry& entry = *FindAnalysis("dif-dichotomous");
  for (auto _ : state) {
    StringSink sink;
    const std::optional<Message> message = RunAnalysis(entry, data, choices, sink);
    if (message) state.SkipWithError(message->text.c_str());
    benchmark::DoNotOptimize(sink.Text().data());
  }
}
// On one thread and on all cores.
BENCHMARK(BM_DichotomousDifRun)->Arg(1)->Arg(AllCores())->Unit(benchmark::kMillisecond);

// The dichotomous DTF run over the same items.
void BM_DichotomousDtfRun(benchmark::State& state) {
  const DataSet& data = MillionCases();
  const AnalysisChoices choices = AllItemsByGroup();
  const CatalogEntry& entry = *FindAnalysis("dtf-dichotomous");
  for (auto _ : state) {
    StringSink sink;
    const std::optional<Message> message = RunAnalysis(entry, data, choices, sink);
    if (message) state.SkipWithError(message->text.c_str());
    benchmark::DoNotOptimize(sink.Text().data());
  }
}
BENCHMARK(BM_DichotomousDtfRun)->Unit(benchmark::kMillisecond);

// One item's pass over the cases, the part that grows with the data; item 25
// is answered correctly by about half of the cases.
void BM_CountDichotomousItem(benchmark::State& state) {
  const DataSet& data = MillionCases();
  std::variant<AnalysisRequest, Message> request = ValidateRequest(AllItemsByGroup());
  std::variant<Strata, Message> strata =
      AssignStrata(std::get<AnalysisRequest>(request), data, ItemRange::NotGathered);
  DichotomousCounts counts = EmptyDichotomousCounts(std::get<Strata>(strata));
  for (auto _ : state) {
    CountDichotomousItem(data, 25, std::get<Strata>(strata), counts);
    benchmark::DoNotOptimize(counts.A.data());
  }
}
BENCHMARK(BM_CountDichotomousItem)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarn

