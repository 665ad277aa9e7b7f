#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <variant>

#include "catalog.h"
#include "data/data_import.h"
#include "generator/data_generator.h"

namespace quarn {
namespace {

DataSet GeneratedPolytomousData() {
  bench::GeneratorSettings settings;
  settings.cases = 3000;
  settings.items = 12;
  settings.kind = bench::ItemKind::Polytomous;
  settings.categories = 3;
  settings.dif_items = {2, 7};
  settings.missing_rate = 0.02;
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "quarn_threads_test.txt";
  std::ofstream(path, std::ios::binary) << bench::GenerateDataFile(settings);
  std::variant<DataSet, Message> imported = ImportDataFile(path.string(), Delimiter::Space);
  std::filesystem::remove(path);
  return std::get<DataSet>(std::move(imported));
}

std::string ReportOf(const CatalogEntry& entry, const DataSet& data, AnalysisChoices choices, std::int32_t threads) {
  choices.threads = threads;
  StringSink sink;
  const std::optional<Message> message = RunAnalysis(entry, data, choices, sink);
  return sink.Text() + (message ? message->title + ": " + message->text : std::string());
}

// Every analysis writes the same bytes on one thread and on several, matched
// on the sum and on the external variable; one that matches each item on its
// rest score on that alone, SIBTEST with its randomization p.
TEST(Threads, ReportsDoNotDependOnTheNumberOfThreads) {
  const DataSet data = GeneratedPolytomousData();
  AnalysisChoices asked;
  for (std::int32_t item = 1; item <= 12; ++item) asked.checked_items.push_back(item);
  asked.group_var = 13;
  asked.reference_text = "0";
  asked.focal_text = "1";
  for (const bool external : {false, true}) {
    asked.stratify_by_external = external;
    asked.strat_var = 14;
    for (const CatalogEntry& entry : Catalog()) {
      if (external && !entry.stratifying) continue;
      AnalysisChoices choices = asked;
      choices.print_strata = entry.stratifying;
      if (entry.sibtest_options) choices.sibtest_options.Permutations = 300;
      const std::string one = ReportOf(entry, data, choices, 1);
      if (entry.sibtest_options) EXPECT_NE(one.find("RAND P"), std::string::npos) << one;
      EXPECT_EQ(ReportOf(entry, data, choices, 5), one) << entry.batch_name << " external " << external;
      EXPECT_EQ(ReportOf(entry, data, choices, 64), one) << entry.batch_name << " external " << external;
    }
  }
}

}  // namespace
}  // namespace quarn
