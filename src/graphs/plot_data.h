#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// One plotted value: its place on the category axis (0 for the first
// category), the value, and the ends of its error bar where it has one.
struct PlotPoint {
  std::int32_t Slot = 0;
  double Value = 0.0;
  std::optional<double> BarLow;
  std::optional<double> BarHigh;
};

// How a series is drawn: its points alone, or joined by a line between
// points of neighbouring slots (a missing value breaks the line).
enum class SeriesStyle { Markers, JoinedLine };

enum class MarkerShape { Circle, Square, Triangle, Diamond };

// A colour and marker shape that mean one thing in every graph, such as an
// ETS class; a series without one takes the next colour of its chart.
struct SeriesMark {
  std::uint32_t Rgb = 0;  // 0xRRGGBB
  MarkerShape Shape = MarkerShape::Circle;
  bool operator==(const SeriesMark&) const = default;
};

struct PlotSeries {
  std::string Name;  // its legend entry
  SeriesStyle Style = SeriesStyle::Markers;
  std::vector<PlotPoint> Points;  // ascending slots, none for a "." result
  std::optional<SeriesMark> Mark;
};

enum class LineDash { Solid, Dashed, Dotted };

// A line across the whole chart at a fixed value.
struct ReferenceLine {
  double Value = 0.0;
  std::string Name;
  LineDash Dash = LineDash::Dashed;
};

// The marks of the ETS classes and the CDR flag, the same in every graph.
inline constexpr SeriesMark kEtsAMark{0x2ca02c, MarkerShape::Circle};
inline constexpr SeriesMark kEtsBMark{0xff7f0e, MarkerShape::Square};
inline constexpr SeriesMark kEtsCMark{0xd62728, MarkerShape::Triangle};
inline constexpr SeriesMark kNoClassMark{0x7f7f7f, MarkerShape::Diamond};
inline constexpr SeriesMark kCdrOkMark = kEtsAMark;
inline constexpr SeriesMark kCdrFlagMark = kEtsCMark;

// Which axis holds the categories: the horizontal one, or the vertical one
// (one row per category, the first at the top).
enum class CategoryAxis { Horizontal, Vertical };

// A chart as plain data: what a graph window draws, and nothing it computes.
struct PlotData {
  std::string Title;
  // What the graph was drawn from: the data file, the analysis and its items.
  std::string Subtitle;
  // The start of the name a saved graph is proposed under: the analysis and
  // the graph, such as "dif-dichotomous-log-odds-ratios".
  std::string FileStem;
  std::string CategoryAxisTitle;
  std::string ValueAxisTitle;
  CategoryAxis Categories = CategoryAxis::Horizontal;
  std::vector<std::string> CategoryLabels;  // one per slot
  std::vector<PlotSeries> Series;
  std::vector<ReferenceLine> ReferenceLines;
};

// The runs of a series' points whose slots follow one another without a gap:
// the pieces of line a joined series is drawn as.
std::vector<std::vector<PlotPoint>> JoinedRuns(const PlotSeries& series);

// True when no series has a point: every value of the graph is ".".
bool HasNoValue(const PlotData& plot);

// The height in pixels a chart of one row per category needs for its rows
// to stand apart; 0 for a chart of categories along the bottom.
std::int32_t RowsHeight(const PlotData& plot);

// A picture's size in pixels.
struct PlotSize {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool operator==(const PlotSize&) const = default;
};

// The sizes a saved graph may have, in either direction.
inline constexpr std::int32_t kPlotSideAtLeast = 100;
inline constexpr std::int32_t kPlotSideAtMost = 10000;

// The size a graph is saved at unless another is asked for: 960 x 600, or
// the height that a chart of one row per category needs for its rows, or a
// legend of many entries for every entry, where that is more.
PlotSize DefaultPlotSize(const PlotData& plot);

enum class GraphFileType { Png, Svg, Pdf };

// The type a graph file's name asks for by its ending (".png", ".svg" or
// ".pdf", in any case); none for any other ending or none at all.
std::optional<GraphFileType> GraphFileTypeOf(std::string_view path);

}  // namespace quarn
