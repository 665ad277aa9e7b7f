#include "generator/data_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <variant>

#include "analysis/strata.h"
#include "data/data_import.h"
#include "dif/dichotomous_dif.h"

namespace quarn {
namespace {

// Each test imports from a file of its own, since ctest runs tests side by side.
DataSet Imported(const std::string& file, Delimiter delimiter) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     (std::string("quarn_generated_") +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
  std::ofstream(path, std::ios::binary) << file;
  std::variant<DataSet, Message> imported = ImportDataFile(path.string(), delimiter);
  std::filesystem::remove(path);
  return std::get<DataSet>(std::move(imported));
}

TEST(GenerateDataFile, SameSettingsGiveTheSameBytesAndTheAskedShape) {
  bench::GeneratorSettings settings;
  settings.cases = 300;
  settings.items = 6;
  settings.kind = bench::ItemKind::Polytomous;
  settings.categories = 4;
  settings.missing_rate = 0.2;
  settings.delimiter = ',';
  settings.line_end = bench::LineEnd::Lf;
  const std::string file = bench::GenerateDataFile(settings);
  EXPECT_EQ(file, bench::GenerateDataFile(settings));
  settings.seed = 2;
  EXPECT_NE(file, bench::GenerateDataFile(settings));

  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 300);
  EXPECT_EQ(std::count(file.begin(), file.end(), '\r'), 0);
  const DataSet data = Imported(file, Delimiter::Comma);
  ASSERT_EQ(data.CaseCount(), 300);
  ASSERT_EQ(data.VariableCount(), 8);
  std::int32_t missing = 0;
  for (std::int32_t c = 1; c <= 300; ++c) {
    for (std::int32_t item = 1; item <= 6; ++item) {
      const float x = data.Cell(c, item);
      if (IsMissing(x)) {
        ++missing;
      } else {
        EXPECT_TRUE(x == 0.0f || x == 1.0f || x == 2.0f || x == 3.0f) << x;
      }
    }
    EXPECT_TRUE(data.Cell(c, 7) == 0.0f || data.Cell(c, 7) == 1.0f);
  }
  // 1800 responses at a rate of 0.2: 360 expected, far outside 250..470 only by a fault.
  EXPECT_GT(missing, 250);
  EXPECT_LT(missing, 470);
}

// The planted item stands out: harder for the focal group, its MH log odds
// ratio (reference over focal) is clearly positive while the others stay near 0.
TEST(GenerateDataFile, PlantedDifShowsInTheMantelHaenszelLogOddsRatio) {
  bench::GeneratorSettings settings;
  settings.cases = 20000;
  settings.items = 10;
  settings.dif_items = {4};
  settings.dif_size = 0.8;
  const DataSet data = Imported(bench::GenerateDataFile(settings), Delimiter::Space);
  AnalysisRequest request;
  request.SelectedItems = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  request.GroupVar = 11;
  request.ReferenceValue = 0.0f;
  request.FocalValue = 1.0f;
  const Strata strata = std::get<Strata>(AssignStrata(request, data, ItemRange::NotGathered));
  const DichotomousDifResults results = ComputeDichotomousDif(data, request, strata);
  for (const DichotomousItemResult& item : results.Items) {
    const double lor = item.Statistics.MhLor.Value();
    if (item.Variable == 4) {
      EXPECT_GT(lor, 0.5) << item.Variable;
    } else {
      EXPECT_LT(std::abs(lor), 0.25) << item.Variable;
    }
  }
}

}  // namespace
}  // namespace quarn
