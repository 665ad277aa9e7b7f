#include "export/effect_sizes_export.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <variant>

#include "catalog.h"
#include "data/data_import.h"
#include "export/run_export.h"
#include "../core_test_support.h"

namespace quarn {
namespace {

AnalysisChoices AllItemsByGroup26(bool effect_sizes) {
  AnalysisChoices choices = testing::VerbalChoices();
  choices.effect_sizes = effect_sizes;
  return choices;
}

const ExportTable& Items(const ExportDocument& document) { return document.tables.front(); }

// The items table gains the effect size columns only when they were asked
// for; their values are the run's, unrounded (item 6 of verbal_poly: SMD
// -0.343092, class CC-, as the worked example has them).
TEST(EffectSizesExport, ColumnsFollowTheItemsTableWhenAskedFor) {
  struct Case {
    std::string file, analysis;
    std::vector<std::string> added;
  };
  const Case cases[] = {
      {"verbal_poly.txt", "dif-polytomous", {"smd", "smd_se", "smd_z", "item_sd", "smd_over_sd", "ets_class"}},
      {"verbal.txt", "dif-dichotomous", {"std_pdif", "std_pdif_se", "std_z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.analysis);
    std::variant<DataSet, Message> imported =
        ImportDataFile(std::string(QUARN_TEST_DATA) + "/data/" + c.file, Delimiter::Space);
    const DataSet& data = std::get<DataSet>(imported);
    const CatalogEntry& entry = *FindAnalysis(c.analysis);
    const AnalysisOutcome plain = ComputeAnalysis(entry, data, AllItemsByGroup26(false));
    const AnalysisOutcome with = ComputeAnalysis(entry, data, AllItemsByGroup26(true));
    const ExportDocument plain_document = RunDocument(*plain.Run);
    const ExportDocument with_document = RunDocument(*with.Run);
    std::vector<std::string> columns = Items(plain_document).columns;
    columns.insert(columns.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(Items(with_document).columns, columns);
    for (const std::vector<ExportCell>& row : Items(with_document).rows) EXPECT_EQ(row.size(), columns.size());
  }

  std::variant<DataSet, Message> imported =
      ImportDataFile(std::string(QUARN_TEST_DATA) + "/data/verbal_poly.txt", Delimiter::Space);
  const AnalysisOutcome run =
      ComputeAnalysis(*FindAnalysis("dif-polytomous"), std::get<DataSet>(imported), AllItemsByGroup26(true));
  const ExportDocument document = RunDocument(*run.Run);
  const std::vector<ExportCell>& item6 = Items(document).rows[5];
  const std::size_t smd = item6.size() - 6;
  EXPECT_NEAR(std::get<Result>(item6[smd]).UnroundedValue(), -0.343092, 5e-7);
  EXPECT_EQ(std::get<Result>(item6[smd]).Value(), -0.3431);
  EXPECT_EQ(std::get<std::string>(item6.back()), "CC-");
}

}  // namespace
}  // namespace quarn
