#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core_test_support.h"
#include "catalog.h"
#include "export/run_export.h"
#include "results_folder.h"

namespace quarn {
namespace {

// The page of a run read from a file in a folder of someone's machine: its
// title, its settings and its graphs name the file alone, each graph drawn
// at the size a saved graph has; the CSV files keep the path as given.
TEST(HtmlRun, ThePageNamesTheDataFileByItsFileNameAlone) {
  const std::string path = "/home/someone/study 2024/verbal.txt";
  const AnalysisOutcome outcome = ComputeAnalysis(*FindAnalysis("dif-dichotomous"), testing::Imported("verbal.txt"),
                                                  testing::VerbalChoices(), path);
  ASSERT_TRUE(outcome.Run);
  std::vector<std::string> subtitles;
  const SvgRenderer render = [&subtitles](const PlotData& plot, PlotSize size) {
    EXPECT_EQ(size, DefaultPlotSize(plot));
    subtitles.push_back(plot.Subtitle);
    return std::string("<svg/>");
  };
  const testing::ResultsFolder folder;
  ASSERT_FALSE(WriteRunExport(*outcome.Run, folder.path() + "/page.html", ExportFormat::Html, render));
  ASSERT_FALSE(WriteRunExport(*outcome.Run, folder.path() + "/tables", ExportFormat::Csv, render));
  const std::string page = testing::ReadWholeFile(folder.path() + "/page.html");
  EXPECT_EQ(page.find("someone"), std::string::npos);
  EXPECT_NE(page.find("<title>QUARN results: Dichotomous Models of verbal.txt</title>"), std::string::npos);
  EXPECT_NE(page.find("<small class=\"key\">data_file</small></th><td>verbal.txt</td>"), std::string::npos);
  EXPECT_EQ(subtitles.size(), 3u);
  for (const std::string& subtitle : subtitles) EXPECT_EQ(subtitle.rfind("verbal.txt: ", 0), 0u) << subtitle;
  EXPECT_NE(testing::ReadWholeFile(folder.path() + "/tables_run.csv").find("data_file," + path), std::string::npos);
}

// Measured on the chart Qt draws: a legend of many entries, written in small
// type in a column beside the chart, puts them 19 pixels apart from 78 pixels
// down, so that at 960 x 600 a legend of 41 items and its reference line stops
// at about the 27th entry, and 42 entries need about 78 + 42 x 19 = 876 pixels.
// Charts whose legends fit keep the size they always had.
TEST(HtmlRun, AGraphOfManyLegendEntriesIsTallEnoughForEveryEntry) {
  const auto items_and_a_line = [](int items) {
    PlotData plot;
    for (int item = 1; item <= items; ++item) {
      PlotSeries series;
      series.Name = "Var " + std::to_string(item);
      plot.Series.push_back(series);
    }
    plot.ReferenceLines.push_back({0.0, "No difference"});
    return plot;
  };
  EXPECT_EQ(DefaultPlotSize(items_and_a_line(41)).Width, 960);
  EXPECT_GE(DefaultPlotSize(items_and_a_line(41)).Height, 876);
  // A legend of a few entries leaves the default size as it is.
  EXPECT_EQ(DefaultPlotSize(items_and_a_line(3)), (PlotSize{960, 600}));
}

}  // namespace
}  // namespace quarn
