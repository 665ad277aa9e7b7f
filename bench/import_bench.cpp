#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <variant>

#include "data/data_import.h"
#include "generator/data_generator.h"

namespace quarn {
namespace {

// The file of 1,000,000 cases x 50 dichotomous items + group + external
// stratifier (about 106 MB), written once to the temporary folder.
const std::string& MillionCaseFile() {
  static const std::string path = [] {
    bench::GeneratorSettings settings;
    settings.cases = 1000000;
    settings.items = 50;
    settings.seed = 3;
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "quarn_bench_million.txt";
    std::ofstream(file, std::ios::binary) << bench::GenerateDataFile(settings);
    return file.string();
  }();
  return path;
}

// The whole import as the button runs it: both readings of the file.
void BM_ImportMillionCases(benchmark::State& state) {
  const std::string& path = MillionCaseFile();
  for (auto _ : state) {
    std::variant<DataSet, Message> imported = ImportDataFile(path, Delimiter::Space);
    if (std::holds_alternative<Message>(imported)) state.SkipWithError(std::get<Message>(imported).text.c_str());
    benchmark::DoNotOptimize(imported);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ImportMillionCases)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarn
