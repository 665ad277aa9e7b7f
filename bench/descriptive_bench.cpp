#include <benchmark/benchmark.h>

#include "generated_data.h"
#include "whole_run.h"

namespace quarn {
namespace {

// All 52 variables of the million dichotomous cases: the fifty items, the
// group and the external stratifier. These analyses take no threads choice;
// they run on the calling thread.
AnalysisChoices AllVariables() {
  AnalysisChoices choices;
  for (std::int32_t variable = 1; variable <= bench::kDichotomousItems + 2; ++variable) {
    choices.checked_items.push_back(variable);
  }
  return choices;
}

void BM_DescriptivesRun(benchmark::State& state) {
  bench::TimeWholeRun(state, "descriptives", bench::MillionDichotomousCases(), AllVariables(),
                      0xe3ce62887a0c55b2ull);
}
BENCHMARK(BM_DescriptivesRun)->Unit(benchmark::kMillisecond);

void BM_FrequenciesRun(benchmark::State& state) {
  bench::TimeWholeRun(state, "frequencies", bench::MillionDichotomousCases(), AllVariables(),
                      0xc24acd4d6828cd03ull);
}
BENCHMARK(BM_FrequenciesRun)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarn
