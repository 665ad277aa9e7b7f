#include "graphs/plot_data.h"

#include <algorithm>
#include <cctype>

namespace quarn {

namespace {

constexpr std::int32_t kDefaultPlotWidth = 960;
constexpr std::int32_t kDefaultPlotHeight = 600;
// The height a row of a chart with one row per category needs, and what the
// title, the axis and the legend take besides.
constexpr std::int32_t kRowHeight = 16;
constexpr std::int32_t kChartFrameHeight = 200;
// The height an entry of a legend of many entries takes in its column beside
// the chart (the chart writes such a legend in small type), and what the
// title takes above the column and the margin below it.
constexpr std::int32_t kLegendEntryHeight = 20;
constexpr std::int32_t kLegendFrameHeight = 100;

// The height a legend needs for every entry to show: one for each series and
// each reference line.
std::int32_t LegendHeight(const PlotData& plot) {
  const auto entries = static_cast<std::int32_t>(plot.Series.size() + plot.ReferenceLines.size());
  return entries * kLegendEntryHeight + kLegendFrameHeight;
}

}  // namespace

std::vector<std::vector<PlotPoint>> JoinedRuns(const PlotSeries& series) {
  std::vector<std::vector<PlotPoint>> runs;
  for (const PlotPoint& point : series.Points) {
    if (runs.empty() || runs.back().back().Slot + 1 != point.Slot) runs.emplace_back();
    runs.back().push_back(point);
  }
  return runs;
}

bool HasNoValue(const PlotData& plot) {
  for (const PlotSeries& series : plot.Series) {
    if (!series.Points.empty()) return false;
  }
  return true;
}

std::int32_t RowsHeight(const PlotData& plot) {
  if (plot.Categories != CategoryAxis::Vertical) return 0;
  return static_cast<std::int32_t>(plot.CategoryLabels.size()) * kRowHeight + kChartFrameHeight;
}

PlotSize DefaultPlotSize(const PlotData& plot) {
  return {kDefaultPlotWidth,
          std::clamp(std::max(RowsHeight(plot), LegendHeight(plot)), kDefaultPlotHeight, kPlotSideAtMost)};
}

std::optional<GraphFileType> GraphFileTypeOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string ending(name.substr(dot + 1));
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ending == "png") return GraphFileType::Png;
  if (ending == "svg") return GraphFileType::Svg;
  if (ending == "pdf") return GraphFileType::Pdf;
  return std::nullopt;
}

}  // namespace quarn
