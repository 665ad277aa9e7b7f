#include <benchmark/benchmark.h>
#include <readstat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <variant>
#include <vector>

#include "data/data_import.h"
#include "data/parallel_chunks.h"
#include "data/stat_file_import.h"
#include "generator/data_generator.h"
#include "statistics.h"
#include "touch_memory.h"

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

// The whole import as the button runs it, both readings of the file, on as
// many threads as the argument says.
void BM_ImportMillionCases(benchmark::State& state) {
  const std::string& path = MillionCaseFile();
  ImportOptions options;
  options.threads = static_cast<std::int32_t>(state.range(0));
  bench::TouchAndFreeMemory(bench::kMemoryBeforeTiming);
  for (auto _ : state) {
    std::variant<DataSet, Message> imported = ImportDataFile(path, Delimiter::Space, options);
    if (std::holds_alternative<Message>(imported)) state.SkipWithError(std::get<Message>(imported).text.c_str());
    benchmark::DoNotOptimize(imported);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ImportMillionCases)->Arg(1)->Arg(AllCores())->Unit(benchmark::kMillisecond)->UseRealTime()
    ->ComputeStatistics("min", bench::Minimum);

// The same cases with a line of names before them, and as a spreadsheet
// writes them: comma-separated, the group as a quoted word (`Quoted`), or as
// a quoted text that holds a comma, "g1, site A" (`QuotedComma`), written once.
enum class NamedVariant { Plain = 0, Quoted = 1, QuotedComma = 2 };

const std::string& VariantOfMillionCaseFile(NamedVariant variant) {
  static std::string paths[3];
  std::string& path = paths[static_cast<int>(variant)];
  if (!path.empty()) return path;
  const bool quoted = variant != NamedVariant::Plain;
  std::ifstream plain(MillionCaseFile(), std::ios::binary);
  const char* const names[] = {"quarn_bench_million_named.txt", "quarn_bench_million_quoted.csv",
                               "quarn_bench_million_quoted_comma.csv"};
  const std::filesystem::path file = std::filesystem::temp_directory_path() / names[static_cast<int>(variant)];
  std::ofstream out(file, std::ios::binary);
  std::string line;
  for (int variable = 1; variable <= 52; ++variable) out << (variable > 1 ? (quoted ? "," : " ") : "") << "v" << variable;
  out << "\r\n";
  const std::string after_group = variant == NamedVariant::QuotedComma ? ", site A\"" : "\"";
  while (std::getline(plain, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (quoted) {
      std::replace(line.begin(), line.end(), ' ', ',');
      // The group, variable 51, as "g1", "g2", ... or "g1, site A", ...
      std::size_t comma = 0;
      for (int k = 0; k < 50 && comma != std::string::npos; ++k) comma = line.find(',', comma + 1);
      const std::size_t end = line.find(',', comma + 1);
      line = line.substr(0, comma + 1) + "\"g" + line.substr(comma + 1, end - comma - 1) + after_group +
             line.substr(end);
    }
    out << line << "\r\n";
  }
  path = file.string();
  return path;
}

// A line of names costs the plain reading nothing; quoted fields (those that
// hold a comma too) and a column of words are read by the same threaded
// filling, the words' codes given after it.
void BM_ImportMillionCasesNamed(benchmark::State& state) {
  const NamedVariant variant = static_cast<NamedVariant>(state.range(0));
  const std::string& path = VariantOfMillionCaseFile(variant);
  ImportOptions options;
  options.threads = static_cast<std::int32_t>(state.range(1));
  options.header = true;
  const Delimiter delimiter = variant == NamedVariant::Plain ? Delimiter::Space : Delimiter::Comma;
  for (auto _ : state) {
    std::variant<DataSet, Message> imported = ImportDataFile(path, delimiter, options);
    if (std::holds_alternative<Message>(imported)) state.SkipWithError(std::get<Message>(imported).text.c_str());
    benchmark::DoNotOptimize(imported);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ImportMillionCasesNamed)
    ->Args({0, 1})
    ->Args({0, AllCores()})
    ->Args({1, 1})
    ->Args({1, AllCores()})
    ->Args({2, 1})
    ->Args({2, AllCores()})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

ssize_t WriteSavBytes(const void* bytes, size_t size, void* file) {
  return static_cast<ssize_t>(std::fwrite(bytes, 1, size, static_cast<std::FILE*>(file)));
}

// 1,000,000 cases x 52 numeric variables as an SPSS file written by
// ReadStat, uncompressed (416 MB) or bytecode-compressed (56 MB): 50 items
// of 0 and 1, a group of 1 and 2, a score of 0 to 50; one case in 100 has a
// system-missing item.
const std::string& MillionCaseSavFile(bool compressed) {
  static std::string paths[2];
  std::string& path = paths[compressed ? 1 : 0];
  if (!path.empty()) return path;
  const char* name = compressed ? "quarn_bench_million_compressed.sav" : "quarn_bench_million.sav";
  const std::filesystem::path file = std::filesystem::temp_directory_path() / name;
  std::FILE* out = std::fopen(file.c_str(), "wb");
  readstat_writer_t* writer = readstat_writer_init();
  readstat_set_data_writer(writer, WriteSavBytes);
  if (compressed) readstat_writer_set_compression(writer, READSTAT_COMPRESS_ROWS);
  std::vector<readstat_variable_t*> variables;
  for (int k = 1; k <= 52; ++k) {
    variables.push_back(readstat_add_variable(writer, ("v" + std::to_string(k)).c_str(), READSTAT_TYPE_DOUBLE, 0));
  }
  constexpr long kCases = 1000000;
  readstat_begin_writing_sav(writer, out, kCases);
  std::uint32_t state = 3;
  for (long row = 0; row < kCases; ++row) {
    readstat_begin_row(writer);
    int score = 0;
    for (int k = 0; k < 50; ++k) {
      state = state * 1664525u + 1013904223u;
      const int response = static_cast<int>(state >> 31);
      score += response;
      if (k == 0 && row % 100 == 0) {
        readstat_insert_missing_value(writer, variables[0]);
      } else {
        readstat_insert_double_value(writer, variables[static_cast<std::size_t>(k)], response);
      }
    }
    readstat_insert_double_value(writer, variables[50], 1 + row % 2);
    readstat_insert_double_value(writer, variables[51], score);
    readstat_end_row(writer);
  }
  readstat_end_writing(writer);
  readstat_writer_free(writer);
  std::fclose(out);
  path = file.string();
  return path;
}

// An SPSS file of a million cases on one thread, uncompressed (argument 0)
// or compressed (1): the import as the button runs it, its cases decoded
// after ReadStat has read the dictionary; and (second argument 1) every
// value delivered by ReadStat, as the other kinds of file are read.
void BM_ImportMillionCaseSavFile(benchmark::State& state) {
  const std::string& path = MillionCaseSavFile(state.range(0) == 1);
  const bool through_readstat = state.range(1) == 1;
  bench::TouchAndFreeMemory(bench::kMemoryBeforeTiming);
  for (auto _ : state) {
    std::variant<DataSet, Message> imported = through_readstat ? ImportStatFileThroughReadStat(path, StatFileKind::Sav)
                                                               : ImportDataFile(path, Delimiter::Space);
    if (std::holds_alternative<Message>(imported)) state.SkipWithError(std::get<Message>(imported).text.c_str());
    benchmark::DoNotOptimize(imported);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ImportMillionCaseSavFile)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", bench::Minimum);

// The yardstick: a naive tokenizer of the same file. One fread of the whole
// file, one loop over its bytes, whole numbers read digit by digit and strtof
// for anything else, "." as a missing value, the values of each line appended
// to a float matrix of the first line's width. It knows nothing of the
// refusals, the sparse storage or the second reading.
void BM_NaiveTokenizer(benchmark::State& state) {
  const std::string& path = MillionCaseFile();
  bench::TouchAndFreeMemory(bench::kMemoryBeforeTiming);
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    const std::size_t size = std::filesystem::file_size(path);
    std::unique_ptr<char[]> text(new char[size + 1]);
    if (std::fread(text.get(), 1, size, file) != size) state.SkipWithError("short read");
    std::fclose(file);
    text[size] = '\0';
    // Room for as many values as the file has delimiters and line ends, so
    // that appending never moves the matrix.
    std::vector<float> matrix;
    matrix.reserve(size / 2 + 1);
    std::size_t width = 0;
    std::size_t in_line = 0;
    const char* p = text.get();
    const char* const end = text.get() + size;
    while (p < end) {
      const char c = *p;
      if (c == ' ') {
        ++p;
      } else if (c == '\r' || c == '\n') {
        if (width == 0) width = in_line;
        in_line = 0;
        ++p;
      } else if (c >= '0' && c <= '9') {
        int whole = 0;
        while (*p >= '0' && *p <= '9') whole = whole * 10 + (*p++ - '0');
        if (*p == '.' || *p == 'e' || *p == 'E') {
          char* after = nullptr;
          matrix.push_back(std::strtof(p - 1, &after));
          p = after;
        } else {
          matrix.push_back(static_cast<float>(whole));
        }
        ++in_line;
      } else if (c == '.' && (p[1] == ' ' || p[1] == '\r' || p[1] == '\n' || p + 1 == end)) {
        matrix.push_back(9999999.0f);
        ++in_line;
        ++p;
      } else {
        char* after = nullptr;
        matrix.push_back(std::strtof(p, &after));
        p = after > p ? after : p + 1;
        ++in_line;
      }
    }
    benchmark::DoNotOptimize(matrix.data());
    benchmark::DoNotOptimize(width);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_NaiveTokenizer)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->ComputeStatistics("min", bench::Minimum);

}  // namespace
}  // namespace quarn
