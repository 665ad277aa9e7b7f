#include "graphs/plot_data.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <set>

namespace quarn {

namespace {

constexpr std::int32_t kDefaultPlotWidth = 960;
constexpr std::int32_t kDefaultPlotHeight = 600;
// The height a row of a chart with one row per category needs, and what the
// title, the axis and the legend take besides.
constexpr std::int32_t kRowHeight = 16;
constexpr std::int32_t kChartFrameHeight = 200;
// The height of an entry of a legend column (written small beyond a few
// entries), and what the title and the margins take besides.
constexpr std::int32_t kLegendEntryHeight = 20;
constexpr std::int32_t kLegendFrameHeight = 120;

// The colours of the first series, none of them a mark's, in an order that
// sets each far from the one before: blue, brown, pink, indigo, cyan,
// purple, olive and plum.
constexpr std::array<std::uint32_t, kLegendRowSeriesAtMost> kPalette{0x1f77b4, 0x8c564b, 0xe377c2, 0x393b79,
                                                                     0x17becf, 0x9467bd, 0xbcbd22, 0x7b4173};

// Beyond the palette, hues from the bands that hold no mark's colour (the
// reds, oranges and greens of the ETS classes are left out), in degrees.
struct HueBand {
  double from;
  double to;
};
constexpr std::array<HueBand, 2> kFreeHues{HueBand{48.0, 92.0}, HueBand{165.0, 330.0}};
// Series k takes the hue k times the golden ratio round the free bands, so
// that neighbours lie far apart, in one of three shades.
constexpr double kGoldenRatio = 0.6180339887498949;
constexpr std::array<double, 3> kShades{0.9, 0.62, 0.42};
constexpr double kSaturation = 0.85;

std::uint32_t HsvRgb(double hue_degrees, double saturation, double value) {
  const double h = std::fmod(hue_degrees, 360.0) / 60.0;
  const double c = value * saturation;
  const double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
  const double m = value - c;
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
  switch (static_cast<int>(h)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  const auto channel = [m](double v) { return static_cast<std::uint32_t>(std::lround((v + m) * 255.0)); };
  return channel(r) << 16 | channel(g) << 8 | channel(b);
}

std::uint32_t GeneratedRgb(std::size_t index) {
  double width = 0.0;
  for (const HueBand& band : kFreeHues) width += band.to - band.from;
  double along = std::fmod(static_cast<double>(index) * kGoldenRatio, 1.0) * width;
  double hue = kFreeHues.back().to;
  for (const HueBand& band : kFreeHues) {
    if (along <= band.to - band.from) {
      hue = band.from + along;
      break;
    }
    along -= band.to - band.from;
  }
  return HsvRgb(hue, kSaturation, kShades[index % kShades.size()]);
}

}  // namespace

bool HasLegendColumn(const PlotData& plot) { return plot.Series.size() > kLegendRowSeriesAtMost; }

bool IsGreyed(const PlotData& plot, std::size_t index) {
  if (plot.Series[index].Highlighted) return false;
  return std::any_of(plot.Series.begin(), plot.Series.end(),
                     [](const PlotSeries& series) { return series.Highlighted; });
}

std::uint32_t SeriesRgb(const PlotData& plot, std::size_t index) {
  if (IsGreyed(plot, index)) return kGreyedRgb;
  if (plot.Series[index].Mark) return plot.Series[index].Mark->Rgb;
  if (plot.Series.size() <= kPalette.size()) return kPalette[index];
  return GeneratedRgb(index);
}

std::int32_t LegendColumnHeight(const PlotData& plot) {
  if (!HasLegendColumn(plot)) return 0;
  std::set<std::string> line_names;
  for (const ReferenceLine& line : plot.ReferenceLines) line_names.insert(line.Name);
  const auto entries = static_cast<std::int32_t>(plot.Series.size() + line_names.size());
  return entries * kLegendEntryHeight + kLegendFrameHeight;
}

std::vector<std::vector<PlotPoint>> JoinedRuns(const PlotSeries& series) {
  std::vector<std::vector<PlotPoint>> runs;
  for (const PlotPoint& point : series.Points) {
    if (runs.empty() || runs.back().back().Slot + 1 != point.Slot) runs.emplace_back();
    runs.back().push_back(point);
  }
  return runs;
}

bool HasNoValue(const PlotData& plot) {
  if (plot.Scatter) {
    for (const ScatterSeries& series : plot.Scatter->Series) {
      if (!series.Points.empty()) return false;
    }
  }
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
  const std::int32_t needed = std::max(RowsHeight(plot), LegendColumnHeight(plot));
  return {kDefaultPlotWidth, std::clamp(needed, kDefaultPlotHeight, kPlotSideAtMost)};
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
