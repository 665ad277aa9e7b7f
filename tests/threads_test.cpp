#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "catalog.h"
#include "data/data_import.h"
#include "generator/data_generator.h"

namespace quarn {
namespace {

DataSet GeneratedData(bench::ItemKind kind = bench::ItemKind::Polytomous) {
  bench::GeneratorSettings settings;
  settings.cases = 3000;
  settings.items = 12;
  settings.kind = kind;
  settings.categories = kind == bench::ItemKind::Polytomous ? 3 : 2;
  settings.dif_items = {2, 7};
  settings.missing_rate = 0.02;
  // A name of the process's own: the tests of this file run at once in
  // processes of their own, and each removes its file once it has read it.
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("quarn_threads_" + std::to_string(::getpid()) + "_" +
                                      std::to_string(static_cast<int>(kind)) + ".txt");
  std::ofstream(path, std::ios::binary) << bench::GenerateDataFile(settings);
  std::variant<DataSet, Message> imported = ImportDataFile(path.string(), Delimiter::Space);
  std::filesystem::remove(path);
  if (const Message* refusal = std::get_if<Message>(&imported)) ADD_FAILURE() << refusal->text;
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
  const DataSet data = GeneratedData();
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
      if (entry.sibtest_options) {
        EXPECT_NE(one.find("RAND P"), std::string::npos) << one;
      }
      EXPECT_EQ(ReportOf(entry, data, choices, 5), one) << entry.batch_name << " external " << external;
      EXPECT_EQ(ReportOf(entry, data, choices, 64), one) << entry.batch_name << " external " << external;
    }
  }
}

// The logistic regression analyses, on items of their kind, with the test
// and comparison that are not the defaults and a purification adjusted at
// each step: every step's fits on several threads write the bytes of one.
TEST(Threads, RegressionRunsWithTheirChoicesDoNotDependOnTheNumberOfThreads) {
  AnalysisChoices choices;
  for (std::int32_t item = 1; item <= 12; ++item) choices.checked_items.push_back(item);
  choices.group_var = 13;
  choices.reference_text = "0";
  choices.focal_text = "1";
  choices.dif_options.Purify = true;
  choices.dif_options.PAdjust = PAdjustMethod::Holm;
  choices.dif_options.AdjustEachStep = true;
  choices.logistic_options = {LogisticTest::Wald, LogisticComparison::Uniform};
  int runs = 0;
  for (const CatalogEntry& entry : Catalog()) {
    if (!entry.logistic_type) continue;
    const DataSet data = GeneratedData(entry.items == ItemKind::Dichotomous ? bench::ItemKind::Dichotomous
                                                                            : bench::ItemKind::Polytomous);
    const std::string one = ReportOf(entry, data, choices, 1);
    EXPECT_NE(one.find("PURIFICATION"), std::string::npos) << entry.batch_name << "\n" << one;
    EXPECT_EQ(ReportOf(entry, data, choices, 5), one) << entry.batch_name;
    EXPECT_EQ(ReportOf(entry, data, choices, 64), one) << entry.batch_name;
    ++runs;
  }
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace quarn
