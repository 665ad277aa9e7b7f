#pragma once

#include <cstdint>
#include <optional>
#include <string>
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

struct PlotSeries {
  std::string Name;  // its legend entry
  SeriesStyle Style = SeriesStyle::Markers;
  std::vector<PlotPoint> Points;  // ascending slots, none for a "." result
};

// A line across the whole chart at a fixed value.
struct ReferenceLine {
  double Value = 0.0;
  std::string Name;
};

// Which axis holds the categories: the horizontal one, or the vertical one
// (one row per category, the first at the top).
enum class CategoryAxis { Horizontal, Vertical };

// A chart as plain data: what a graph window draws, and nothing it computes.
struct PlotData {
  std::string Title;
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

}  // namespace quarn
