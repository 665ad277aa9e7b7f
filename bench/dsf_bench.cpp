#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <random>

#include "analysis/output_sink.h"
#include "catalog.h"
#include "data/data_set.h"

namespace quarn {
namespace {

constexpr std::int32_t kCases = 1000000;
constexpr std::int32_t kItems = 20;
constexpr std::int32_t kThresholds = 4;  // scores 0..4

// Items scored 0..4 in variables 1..kItems: each case passes the k-th
// threshold of an item with a logistic probability in its normally
// distributed ability, the thresholds spread around the item's location;
// its score is the number of thresholds passed. A 0/1 grouping variable in
// variable kItems + 1 holds about a third of the cases in group 1.
DataSet GeneratedPolytomousData(std::uint32_t seed) {
  DataSet data(kCases, kItems + 1);
  std::mt19937 random(seed);
  std::normal_distribution<double> ability(0.0, 1.0);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (std::int32_t c = 1; c <= kCases; ++c) {
    const double theta = ability(random);
    for (std::int32_t item = 1; item <= kItems; ++item) {
      const double location = -1.0 + 2.0 * static_cast<double>(item - 1) / static_cast<double>(kItems);
      std::int32_t score = 0;
      for (std::int32_t k = 1; k <= kThresholds; ++k) {
        const double threshold = location + (static_cast<double>(k) - 2.5);
        if (unit(random) < 1.0 / (1.0 + std::exp(threshold - theta))) ++score;
      }
      data.SetCell(c, item, static_cast<float>(score));
    }
    data.SetCell(c, kItems + 1, unit(random) < 1.0 / 3.0 ? 1.0f : 0.0f);
  }
  return data;
}

const DataSet& MillionCases() {
  static const DataSet data = GeneratedPolytomousData(20240611u);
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

// The whole run as OK starts it: the request check, the strata with the
// items' category ranges, twenty items and the report.
void DsfRun(benchmark::State& state, const char* analysis) {
  const DataSet& data = MillionCases();
  const AnalysisChoices choices = AllItemsByGroup();
  const CatalogEntry& entry = *FindAnalysis(analysis);
  for (auto _ : state) {
    StringSink sink;
    const std::optional<Message> message = RunAnalysis(entry, data, choices, sink);
    if (message) state.SkipWithError(message->text.c_str());
    benchmark::DoNotOptimize(sink.Text().data());
  }
}
BENCHMARK_CAPTURE(DsfRun, Cumulative, "dsf-cumulative")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DsfRun, Adjacent, "dsf-adjacent")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarn
