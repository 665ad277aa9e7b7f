#include "catalog.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <utility>
#include <vector>

namespace quarn {
namespace {

ComputedResults ComputeOutOfMemory(const DataSet&, const AnalysisRequest&, const Strata&) { throw std::bad_alloc(); }

ComputedResults ComputeNothing(const DataSet&, const AnalysisRequest&, const Strata&) {
  return {AnalysisResults(DichotomousDifResults()), std::nullopt, std::nullopt};
}

void WriteOutOfMemory(const AnalysisRun&, OutputSink& sink) {
  sink.Append("first block\r\n");
  throw std::bad_alloc();
}

AnalysisChoices OneItemByGroup() {
  AnalysisChoices choices;
  choices.checked_items = {1};
  choices.group_var = 2;
  choices.reference_text = "1";
  choices.focal_text = "0";
  return choices;
}

// An analysis that runs out of memory ends with a message instead of ending
// the program: while computing, with nothing appended and no run; while
// writing its report, with what it appended before kept.
TEST(RunAnalysis, OutOfMemoryIsAMessage) {
  const Message no_memory{"Analysis Error", "There is not enough memory to run this analysis."};
  DataSet data(2, 2);
  data.SetCell(1, 2, 1.0f);

  CatalogEntry computing = *FindAnalysis("dif-dichotomous");
  computing.group_compute = &ComputeOutOfMemory;
  StringSink nothing;
  const AnalysisOutcome outcome = RunAndReport(computing, data, OneItemByGroup(), nothing);
  EXPECT_EQ(outcome.Stopped, no_memory);
  EXPECT_EQ(outcome.Run, nullptr);
  EXPECT_EQ(nothing.Text(), "");

  CatalogEntry writing = *FindAnalysis("dif-dichotomous");
  writing.group_compute = &ComputeNothing;
  writing.write_report = &WriteOutOfMemory;
  StringSink sink;
  EXPECT_EQ(RunAnalysis(writing, data, OneItemByGroup(), sink), no_memory);
  EXPECT_EQ(sink.Text(), "first block\r\n");
}

// The notes on a run's responses follow the entry's item kind, whatever its
// name: an analysis named neither dichotomous nor polytomous gets the notes
// of the items it says it reads. Item 1 holds 0, 1 and 2 over three cases.
TEST(ComputeAnalysis, TheEntrysItemKindDecidesTheNotesOnResponses) {
  DataSet data(3, 2);
  data.SetCell(2, 1, 1.0f);
  data.SetCell(3, 1, 2.0f);
  data.SetCell(1, 2, 1.0f);
  const std::vector<std::pair<ItemKind, std::vector<std::string>>> cases{
      {ItemKind::Dichotomous, {"Item 1 has 1 response other than 0 and 1."}},
      {ItemKind::Polytomous, {}},
      {ItemKind::AnyNumber, {}},
  };
  for (const auto& [kind, notes] : cases) {
    CatalogEntry made_up = *FindAnalysis("dif-polytomous");
    made_up.batch_name = "made-up";
    made_up.items = kind;
    made_up.group_compute = &ComputeNothing;
    EXPECT_EQ(ComputeAnalysis(made_up, data, OneItemByGroup()).Notes, notes) << static_cast<int>(kind);
  }
}

}  // namespace
}  // namespace quarn
