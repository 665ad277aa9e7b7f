// The export under the allocation watch of the core test program (see
// allocation_watch.h): the analysis fits in memory, its export may not.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../allocation_watch.h"
#include "export/csv_export.h"
#include "export_runs.h"
#include "results_folder.h"

namespace quarn {
namespace {

using testing::FailingAllocation;

std::map<std::string, std::string> Contents(const testing::ResultsFolder& folder) {
  std::map<std::string, std::string> contents;
  for (const std::string& name : folder.Files()) contents[name] = testing::ReadWholeFile(folder.path() + "/" + name);
  return contents;
}

// Every allocation of an export in turn fails, in each format: each time the
// export ends with its "Export Results" message instead of the exception,
// and the files an earlier export wrote stay as they were, with no temporary
// beside them; until the export needs fewer allocations than the one that
// fails, and writes its files.
TEST(ExportAllocation, AnExportThatRunsOutOfMemoryAtAnyAllocationEndsWithAMessage) {
  const std::variant<DataSet, Message> imported =
      ImportDataFile(std::string(QUARN_TEST_DATA) + "/data/verbal.txt", Delimiter::Space);
  ASSERT_TRUE(std::holds_alternative<DataSet>(imported));
  const AnalysisOutcome outcome = ComputeAnalysis(*FindAnalysis("dif-dichotomous"), std::get<DataSet>(imported),
                                                  testing::Groups(testing::Items(1, 3), 26, "0", "1"), "verbal.txt");
  ASSERT_TRUE(outcome.Run);
  const SvgRenderer render_svg = [](const PlotData&, PlotSize) { return std::string("<svg>a graph</svg>"); };
  for (const ExportFormat format : {ExportFormat::Csv, ExportFormat::Json, ExportFormat::Html}) {
    const testing::ResultsFolder folder;
    const std::string target = folder.path() + (format == ExportFormat::Csv ? "/out"
                                                : format == ExportFormat::Json ? "/out.json" : "/out.html");
    std::vector<std::string> files = {target};
    if (format == ExportFormat::Csv) {
      files.clear();
      for (const auto& [path, text] : CsvFiles(target, RunDocument(*outcome.Run))) files.push_back(path);
    }
    for (const std::string& path : files) std::ofstream(path, std::ios::binary) << "an earlier export\r\n";
    const std::map<std::string, std::string> earlier = Contents(folder);
    long failing = 0;
    for (;; ++failing) {
      ASSERT_LT(failing, 100000);
      std::optional<Message> failure;
      if (!FailingAllocation(failing, [&] { failure = WriteRunExport(*outcome.Run, target, format, render_svg); })) {
        EXPECT_EQ(failure, std::nullopt);
        EXPECT_NE(testing::ReadWholeFile(files.back()), "an earlier export\r\n");
        break;
      }
      ASSERT_TRUE(failure.has_value()) << failing;
      EXPECT_EQ(failure->title, "Export Results");
      const bool while_written = failure->text.starts_with("The file could not be saved: " + folder.path()) &&
                                 failure->text.ends_with(" (not enough memory)");
      EXPECT_TRUE(failure->text == "There is not enough memory to export the results: " + target || while_written)
          << failing << ": " << failure->text;
      ASSERT_EQ(Contents(folder), earlier) << failing;
    }
    EXPECT_GT(failing, 100);
  }
}

}  // namespace
}  // namespace quarn
