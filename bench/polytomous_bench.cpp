#include <benchmark/benchmark.h>

#include <optional>
#include <variant>

#include "analysis/output_sink.h"
#include "analysis/strata.h"
#include "catalog.h"
#include "dif/category_counts.h"
#include "dif/polytomous_dif.h"
#include "generated_data.h"

namespace quarn {
namespace {

constexpr std::int32_t kCases = 1000000;
constexpr std::int32_t kItems = 20;
constexpr std::int32_t kTopCategory = 4;

const DataSet& MillionPolytomousCases() {
  static const DataSet data = bench::GeneratedPolytomousData(kCases, kItems, kTopCategory, 20240612u);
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

void RunWholeAnalysis(benchmark::State& state, const char* name) {
  const DataSet& data = MillionPolytomousCases();
  const AnalysisChoices choices = AllItemsByGroup();
  const CatalogEntry& entry = *FindAnalysis(name);
  for (auto _ : state) {
    StringSink sink;
    const std::optional<Message> message = RunAnalysis(entry, data, choices, sink);
    if (message) state.SkipWithError(message->text.c_str());
    benchmark::DoNotOptimize(sink.Text().data());
  }
}

// The whole runs as OK starts them: the request check, the strata with the
// items' category ranges, twenty items and the report.
void BM_PolytomousDifRun(benchmark::State& state) { RunWholeAnalysis(state, "dif-polytomous"); }
BENCHMARK(BM_PolytomousDifRun)->Unit(benchmark::kMillisecond);

void BM_PolytomousDtfRun(benchmark::State& state) { RunWholeAnalysis(state, "dtf-polytomous"); }
BENCHMARK(BM_PolytomousDtfRun)->Unit(benchmark::kMillisecond);

// The analysis alone, the strata given: twenty passes over the cases and the
// statistics of every item.
void BM_PolytomousDifItems(benchmark::State& state) {
  const DataSet& data = MillionPolytomousCases();
  const AnalysisRequest request = std::get<AnalysisRequest>(ValidateRequest(AllItemsByGroup()));
  const Strata strata = std::get<Strata>(AssignStrata(request, data, ItemRange::Gathered));
  for (auto _ : state) {
    std::variant<PolytomousDifResults, Message> results = ComputePolytomousDif(data, request, strata);
    benchmark::DoNotOptimize(results);
  }
}
BENCHMARK(BM_PolytomousDifItems)->Unit(benchmark::kMillisecond);

// One item's pass over the cases.
void BM_CountItemResponses(benchmark::State& state) {
  const DataSet& data = MillionPolytomousCases();
  const AnalysisRequest request = std::get<AnalysisRequest>(ValidateRequest(AllItemsByGroup()));
  const Strata strata = std::get<Strata>(AssignStrata(request, data, ItemRange::Gathered));
  CategoryCounts counts(strata);
  for (auto _ : state) {
    std::optional<Message> message = CountItemResponses(data, request, 9, strata, counts);
    benchmark::DoNotOptimize(message);
  }
}
BENCHMARK(BM_CountItemResponses)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarn
