#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "analysis/output_sink.h"
#include "analysis/strata.h"
#include "catalog.h"
#include "data/data_import.h"
#include "data/stop_request.h"
#include "core_test_support.h"

namespace quarn {
namespace {

using testing::Imported;

// Items 1-24 by the group in Var 26, 0 against 1: the README's examples,
// verbal.txt for the dichotomous analyses and verbal_poly.txt for the others.
AnalysisChoices ExampleChoices() {
  AnalysisChoices choices = testing::VerbalChoices();
  choices.print_strata = true;
  choices.threads = 3;
  return choices;
}

// Every analysis of the catalog: a stop request that is set ends the run
// with WorkStopped and nothing in the log, both in the strata (a pass over a
// column of the cases) and, given strata, in the loop over the items; one
// given but never set writes the report byte for byte as a run without one.
TEST(StopRequest, EndsEveryAnalysisAndAnUnsetOneChangesNoByte) {
  const DataSet verbal = Imported("verbal.txt");
  const DataSet verbal_poly = Imported("verbal_poly.txt");
  StopRequest set;
  set.Request();
  StopRequest unset;
  for (const CatalogEntry& entry : Catalog()) {
    SCOPED_TRACE(std::string(entry.batch_name));
    const bool dichotomous = entry.batch_name.find("dichotomous") != std::string_view::npos;
    const DataSet& data = dichotomous ? verbal : verbal_poly;
    AnalysisChoices choices = ExampleChoices();
    // An analysis on each item's rest score prints no strata.
    choices.print_strata = entry.stratifying;
    if (entry.batch_name == "dif-gmh") {
      // Several focal groups: Var 24 (responses 0, 1 and 2) groups the cases
      // and items 1-23 are analysed.
      choices.checked_items.pop_back();
      choices.group_var = 24;
      choices.focal_text = "1,2";
    }
    StringSink plain;
    const AnalysisOutcome ran = RunAndReport(entry, data, choices, plain, "exam.txt");
    ASSERT_TRUE(ran.Run != nullptr) << (ran.Stopped ? ran.Stopped->text : "");
    ASSERT_FALSE(ran.Stopped.has_value()) << ran.Stopped->text;

    choices.stop = &unset;
    StringSink with_unset;
    RunAndReport(entry, data, choices, with_unset, "exam.txt");
    EXPECT_EQ(with_unset.Text(), plain.Text());

    choices.stop = &set;
    StringSink stopped;
    EXPECT_THROW(RunAndReport(entry, data, choices, stopped, "exam.txt"), WorkStopped);
    EXPECT_EQ(stopped.Text(), "");
    EXPECT_THROW(ComputeAnalysis(entry, data, choices, "exam.txt"), WorkStopped);

    if (entry.dialog != DialogKind::Groups) continue;
    choices.stop = nullptr;
    std::variant<AnalysisRequest, Message> checked = entry.check_request(choices);
    ASSERT_TRUE(std::holds_alternative<AnalysisRequest>(checked));
    AnalysisRequest request = std::get<AnalysisRequest>(checked);
    const std::variant<Strata, Message> strata = AssignStrata(request, data, entry.item_range);
    ASSERT_TRUE(std::holds_alternative<Strata>(strata));
    request.Stop = &set;
    EXPECT_THROW(entry.group_compute(data, request, std::get<Strata>(strata)), WorkStopped);
  }
}

}  // namespace
}  // namespace quarn
