#include <CLI/CLI.hpp>

#include <cstdio>
#include <map>
#include <string>

#include "generator/data_generator.h"

// quarn-generate: writes a reproducible data file for benchmarks and tests.
int main(int argc, char** argv) {
  quarn::bench::GeneratorSettings settings;
  std::string output = "-";
  CLI::App app{"Writes a reproducible QUARN data file: items, then the grouping variable (0 reference, "
               "1 focal), then an external stratifier."};
  app.add_option("--cases", settings.cases, "number of cases")->check(CLI::NonNegativeNumber);
  app.add_option("--items", settings.items, "number of items")->check(CLI::Range(1, 998));
  app.add_option("--kind", settings.kind, "dichotomous or polytomous")
      ->transform(CLI::CheckedTransformer(std::map<std::string, quarn::bench::ItemKind>{
          {"dichotomous", quarn::bench::ItemKind::Dichotomous},
          {"polytomous", quarn::bench::ItemKind::Polytomous}}));
  app.add_option("--categories", settings.categories, "categories of a polytomous item (2 to 10)")
      ->check(CLI::Range(2, 10));
  app.add_option("--dif", settings.dif_items, "items with DIF against the focal group")->delimiter(',');
  app.add_option("--dif-size", settings.dif_size, "the focal group's difficulty shift in logits");
  app.add_option("--focal-share", settings.focal_share, "share of focal cases")->check(CLI::Range(0.0, 1.0));
  app.add_option("--impact", settings.focal_impact, "mean ability of the focal group");
  app.add_option("--missing", settings.missing_rate, "chance of a missing response")->check(CLI::Range(0.0, 1.0));
  app.add_option("--external-levels", settings.external_levels, "largest value of the external stratifier")
      ->check(CLI::PositiveNumber);
  app.add_option("--delimiter", settings.delimiter, "space, comma or tab")
      ->transform(CLI::CheckedTransformer(std::map<std::string, char>{{"space", ' '}, {"comma", ','}, {"tab", '\t'}}));
  app.add_option("--line-end", settings.line_end, "crlf, cr or lf")
      ->transform(CLI::CheckedTransformer(std::map<std::string, quarn::bench::LineEnd>{
          {"crlf", quarn::bench::LineEnd::CrLf}, {"cr", quarn::bench::LineEnd::Cr}, {"lf", quarn::bench::LineEnd::Lf}}));
  app.add_option("--seed", settings.seed, "seed of the random numbers");
  app.add_option("--out", output, "file to write, - for standard output");
  CLI11_PARSE(app, argc, argv);

  const std::string file = quarn::bench::GenerateDataFile(settings);
  std::FILE* stream = output == "-" ? stdout : std::fopen(output.c_str(), "wb");
  if (stream == nullptr) {
    std::perror(output.c_str());
    return 1;
  }
  const bool written = std::fwrite(file.data(), 1, file.size(), stream) == file.size();
  const bool closed = output == "-" ? std::fflush(stream) == 0 : std::fclose(stream) == 0;
  if (!written || !closed) {
    std::perror(output.c_str());
    return 1;
  }
  return 0;
}
