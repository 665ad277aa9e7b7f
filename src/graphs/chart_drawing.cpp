#include "graphs/chart_drawing.h"

#include <QCategoryAxis>
#include <QLegend>
#include <QChart>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QScatterSeries>
#include <QValueAxis>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "graphs/chart_font_window.h"
#include "graphs/markup_text.h"

namespace quarn {

namespace {

constexpr double kMarkerSize = 9.0;
constexpr double kLineWidth = 2.0;
constexpr double kHighlightedLineWidth = 3.5;
// Reference lines a little heavier than a hairline, so that their dashes
// read in the legend as on the chart.
constexpr double kReferenceLineWidth = 1.5;
constexpr std::size_t kLevelLabelsAtMost = 6;
// A legend of more entries than this is written smaller, so that a column of
// 24 items and the reference lines fits the window's height.
constexpr std::size_t kLegendFullSizeAtMost = 16;
constexpr int kSmallLegendPointSize = 7;
constexpr double kTicksAtLeast = 5.0;
// The share of the value range left free above and below the plotted values.
constexpr double kValueMargin = 0.05;
constexpr const char* kNoValueText =
    "No value of this graph could be computed: every value is \".\" in the report.";

QScatterSeries::MarkerShape ShapeOf(MarkerShape shape) {
  switch (shape) {
    case MarkerShape::Circle: return QScatterSeries::MarkerShapeCircle;
    case MarkerShape::Square: return QScatterSeries::MarkerShapeRectangle;
    case MarkerShape::Triangle: return QScatterSeries::MarkerShapeTriangle;
    case MarkerShape::Diamond: return QScatterSeries::MarkerShapeRotatedRectangle;
  }
  return QScatterSeries::MarkerShapeCircle;
}

Qt::PenStyle PenStyleOf(LineDash dash) {
  switch (dash) {
    case LineDash::Solid: return Qt::SolidLine;
    case LineDash::Dashed: return Qt::DashLine;
    case LineDash::Dotted: return Qt::DotLine;
    case LineDash::DashDot: return Qt::DashDotLine;
    case LineDash::DashDotDot: return Qt::DashDotDotLine;
  }
  return Qt::SolidLine;
}

// A point on the chart's plane from its slot and value.
QPointF Place(const PlotData& plot, double slot, double value) {
  return plot.Categories == CategoryAxis::Horizontal ? QPointF(slot, value) : QPointF(value, slot);
}

struct ValueRange {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  void Take(double value) {
    low = std::min(low, value);
    high = std::max(high, value);
  }
};

ValueRange RangeOf(const PlotData& plot) {
  ValueRange range;
  for (const PlotSeries& series : plot.Series) {
    for (const PlotPoint& point : series.Points) {
      range.Take(point.Value);
      if (point.BarLow) range.Take(*point.BarLow);
      if (point.BarHigh) range.Take(*point.BarHigh);
    }
  }
  for (const ReferenceLine& line : plot.ReferenceLines) range.Take(line.Value);
  if (range.low > range.high) range = {-1.0, 1.0};
  const double span = range.high - range.low;
  const double margin = span > 0.0 ? span * kValueMargin : 0.5;
  return {range.low - margin, range.high + margin};
}

// The largest tick step of 1, 2 or 5 times a power of ten that gives the
// span at least five ticks (at most about twelve), so that proportions read
// 0, 0.2, ... 1 rather than a range stretched to whole numbers.
double TickStep(double span) {
  const double rough = span / kTicksAtLeast;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double multiple : {5.0, 2.0, 1.0}) {
    if (multiple * power <= rough) return multiple * power;
  }
  return power;
}

void Attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* category_axis, QAbstractAxis* value_axis,
            bool in_legend) {
  chart->addSeries(series);
  series->attachAxis(category_axis);
  series->attachAxis(value_axis);
  for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(in_legend);
}

QFont InFamily(QFont font, const QString& family) {
  font.setFamily(family);
  return font;
}

void UseInstalledFont(QChart* chart) {
  const QString family = ChartFontFamily();
  chart->setTitleFont(InFamily(chart->titleFont(), family));
  chart->legend()->setFont(InFamily(chart->legend()->font(), family));
  for (QAbstractAxis* axis : chart->axes()) {
    axis->setLabelsFont(InFamily(axis->labelsFont(), family));
    axis->setTitleFont(InFamily(axis->titleFont(), family));
  }
}

// A text of the plot as the chart shows it. Every text of a chart (its title,
// axis titles, labels and legend) is read as HTML, so a name is escaped to be
// drawn as written, never as markup.
QString ChartText(std::string_view text) { return QString::fromStdString(MarkupEscaped(text)); }

// The chart of two value axes of one range, that of every point with a
// margin: the lines across it, then each series, its labelled points as
// series of their own that the legend leaves out.
void DrawScatter(QChart* chart, const ScatterChart& scatter) {
  ValueRange range;
  for (const ScatterSeries& series : scatter.Series) {
    for (const ScatterPoint& point : series.Points) {
      range.Take(point.X);
      range.Take(point.Y);
    }
  }
  const double margin = std::max((range.high - range.low) * kValueMargin, 0.5);
  const double low = range.low - margin;
  const double high = range.high + margin;
  const double step = TickStep(high - low);
  const auto value_axis = [&](std::string_view title) {
    auto* axis = new QValueAxis;
    axis->setTitleText(ChartText(title));
    axis->setRange(low, high);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0.0);
    axis->setTickInterval(step);
    axis->setLabelFormat(step >= 1.0 ? QStringLiteral("%.0f") : QStringLiteral("%.1f"));
    return axis;
  };
  QValueAxis* x_axis = value_axis(scatter.XAxisTitle);
  QValueAxis* y_axis = value_axis(scatter.YAxisTitle);
  chart->addAxis(x_axis, Qt::AlignBottom);
  chart->addAxis(y_axis, Qt::AlignLeft);

  QSet<QString> named_lines;
  for (const SlopedLine& line : scatter.Lines) {
    auto* series = new QLineSeries;
    const QString name = ChartText(line.Name);
    series->setName(name);
    series->setPen(QPen(Qt::darkGray, 1.0, PenStyleOf(line.Dash)));
    series->append(low, line.Intercept + line.Slope * low);
    series->append(high, line.Intercept + line.Slope * high);
    const bool first_of_name = !named_lines.contains(name);
    named_lines.insert(name);
    Attach(chart, series, x_axis, y_axis, first_of_name);
  }
  for (const ScatterSeries& data : scatter.Series) {
    const QColor colour = QColor::fromRgb(data.Mark.Rgb);
    const auto markers_of = [&] {
      auto* markers = new QScatterSeries;
      markers->setColor(colour);
      markers->setBorderColor(colour);
      markers->setMarkerSize(kMarkerSize);
      markers->setMarkerShape(ShapeOf(data.Mark.Shape));
      return markers;
    };
    QScatterSeries* markers = markers_of();
    markers->setName(ChartText(data.Name));
    for (const ScatterPoint& point : data.Points) {
      if (point.Label.empty()) {
        markers->append(point.X, point.Y);
        continue;
      }
      // A label is drawn as plain text, with @xPoint and @yPoint standing for
      // the coordinates: a joiner after each "@" keeps a name as written.
      QScatterSeries* labelled = markers_of();
      labelled->append(point.X, point.Y);
      labelled->setPointLabelsFormat(
          QString::fromStdString(PlainTextShown(point.Label)).replace(QLatin1Char('@'), QStringLiteral("@\u2060")));
      labelled->setPointLabelsVisible(true);
      labelled->setPointLabelsClipping(false);
      Attach(chart, labelled, x_axis, y_axis, false);
    }
    Attach(chart, markers, x_axis, y_axis, true);
  }
}

// A note in lines of at most kNoteLineAtMost characters, broken after its
// "; " where it runs longer, so that a long note is not cut at the chart's
// edge.
constexpr std::size_t kNoteLineAtMost = 110;
QStringList NoteLines(const std::string& note) {
  QStringList lines;
  std::string line;
  std::size_t start = 0;
  while (start < note.size()) {
    const std::size_t end = note.find("; ", start);
    const std::string part = note.substr(start, end == std::string::npos ? std::string::npos : end + 2 - start);
    if (!line.empty() && line.size() + part.size() > kNoteLineAtMost) {
      lines.append(ChartText(line));
      line.clear();
    }
    line += part;
    start = end == std::string::npos ? note.size() : end + 2;
  }
  if (!line.empty()) lines.append(ChartText(line));
  return lines;
}

}  // namespace

QColor SeriesColour(const PlotData& plot, std::size_t index) { return QColor::fromRgb(SeriesRgb(plot, index)); }

QChart* BuildChart(const PlotData& plot, LegendEntries entries) {
  auto* chart = new QChart;
  // The title names what is drawn, the line under it what it was drawn from;
  // a graph without a single value says so instead of drawing an empty frame.
  QStringList title_lines{ChartText(plot.Title)};
  if (!plot.Subtitle.empty()) title_lines.append(ChartText(plot.Subtitle));
  if (!plot.Note.empty()) title_lines.append(NoteLines(plot.Note));
  if (HasNoValue(plot)) {
    title_lines.append(QString());
    title_lines.append(ChartText(kNoValueText));
    chart->setTitle(title_lines.join(QStringLiteral("<br>")));
    chart->legend()->setVisible(false);
    UseInstalledFont(chart);
    return chart;
  }
  chart->setTitle(title_lines.join(QStringLiteral("<br>")));
  // Numbers on the axes with the decimal separator of the user's locale.
  chart->setLocalizeNumbers(true);
  chart->setLocale(QLocale());
  chart->legend()->setVisible(true);
  // Each entry shows what it names as drawn: a marker of its shape, a
  // reference line in its dash.
  chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
  if (plot.Scatter) {
    chart->legend()->setAlignment(Qt::AlignBottom);
    DrawScatter(chart, *plot.Scatter);
    UseInstalledFont(chart);
    return chart;
  }
  // Many series are named in a column beside the chart, where every name has
  // room; a few in a row below it, as are the reference lines alone.
  const bool series_named = entries == LegendEntries::Every;
  chart->legend()->setAlignment(series_named && HasLegendColumn(plot) ? Qt::AlignRight : Qt::AlignBottom);
  if (series_named && plot.Series.size() + plot.ReferenceLines.size() > kLegendFullSizeAtMost) {
    QFont small = chart->legend()->font();
    small.setPointSize(kSmallLegendPointSize);
    chart->legend()->setFont(small);
  }

  const double slot_count = static_cast<double>(plot.CategoryLabels.size());
  auto* category_axis = new QCategoryAxis;
  category_axis->setTitleText(ChartText(plot.CategoryAxisTitle));
  category_axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  // Item names are short; cut, they would name nothing.
  category_axis->setTruncateLabels(false);
  category_axis->setRange(-0.5, std::max(slot_count, 1.0) - 0.5);
  for (std::size_t slot = 0; slot < plot.CategoryLabels.size(); ++slot) {
    category_axis->append(ChartText(plot.CategoryLabels[slot]), static_cast<double>(slot));
  }
  // The value axis is labelled at whole multiples of its tick step, each
  // label written here with the locale's decimal separator and no more
  // decimals than the step has, so that 0 never reads "-0.00".
  auto* value_axis = new QCategoryAxis;
  value_axis->setTitleText(ChartText(plot.ValueAxisTitle));
  value_axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  const ValueRange range = RangeOf(plot);
  value_axis->setRange(range.low, range.high);
  value_axis->setStartValue(range.low);
  const double step = TickStep(range.high - range.low);
  const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  const QLocale locale;
  for (double k = std::ceil(range.low / step); k * step <= range.high; k += 1.0) {
    const double tick = k * step;
    value_axis->append(locale.toString(tick == 0.0 ? 0.0 : tick, 'f', decimals), tick);
  }
  const bool horizontal = plot.Categories == CategoryAxis::Horizontal;
  // One row per category reads from the top down; many categories along the
  // bottom stand upright so that their labels are not cut short.
  if (!horizontal) category_axis->setReverse(true);
  if (horizontal && plot.CategoryLabels.size() > kLevelLabelsAtMost) category_axis->setLabelsAngle(-90);
  chart->addAxis(category_axis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
  chart->addAxis(value_axis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);

  QSet<QString> named_lines;
  for (const ReferenceLine& line : plot.ReferenceLines) {
    auto* series = new QLineSeries;
    const QString name = ChartText(line.Name);
    series->setName(name);
    QPen pen(Qt::darkGray, kReferenceLineWidth, PenStyleOf(line.Dash));
    series->setPen(pen);
    series->append(Place(plot, -0.5, line.Value));
    series->append(Place(plot, std::max(slot_count, 1.0) - 0.5, line.Value));
    const bool first_of_name = !named_lines.contains(name);
    named_lines.insert(name);
    Attach(chart, series, category_axis, value_axis, first_of_name);
  }

  // Series in grey first, behind those picked out, which are drawn bolder
  // and named last; without any picked out the legend keeps the plot's
  // order, and every series' markers lie above every line.
  std::vector<std::size_t> drawing_order;
  for (std::size_t index = 0; index < plot.Series.size(); ++index) {
    if (IsGreyed(plot, index)) drawing_order.push_back(index);
  }
  for (std::size_t index = 0; index < plot.Series.size(); ++index) {
    if (!IsGreyed(plot, index)) drawing_order.push_back(index);
  }
  std::vector<QScatterSeries*> named(plot.Series.size());
  const bool picked_out = drawing_order.size() > 0 && IsGreyed(plot, drawing_order.front());
  for (const std::size_t index : drawing_order) {
    const PlotSeries& data = plot.Series[index];
    const QColor colour = SeriesColour(plot, index);
    const double line_width = data.Highlighted ? kHighlightedLineWidth : kLineWidth;
    for (const PlotPoint& point : data.Points) {
      if (!point.BarLow || !point.BarHigh) continue;
      auto* bar = new QLineSeries;
      bar->setPen(QPen(colour, 1.5));
      bar->append(Place(plot, point.Slot, *point.BarLow));
      bar->append(Place(plot, point.Slot, *point.BarHigh));
      Attach(chart, bar, category_axis, value_axis, false);
    }
    if (data.Style == SeriesStyle::JoinedLine) {
      for (const std::vector<PlotPoint>& run : JoinedRuns(data)) {
        auto* line = new QLineSeries;
        line->setPen(QPen(colour, line_width));
        for (const PlotPoint& point : run) line->append(Place(plot, point.Slot, point.Value));
        Attach(chart, line, category_axis, value_axis, false);
      }
    }
    auto* markers = new QScatterSeries;
    markers->setName(ChartText(data.Name));
    markers->setColor(colour);
    markers->setBorderColor(colour);
    markers->setMarkerSize(kMarkerSize);
    if (data.Mark) markers->setMarkerShape(ShapeOf(data.Mark->Shape));
    for (const PlotPoint& point : data.Points) markers->append(Place(plot, point.Slot, point.Value));
    named[index] = markers;
    if (picked_out) Attach(chart, markers, category_axis, value_axis, series_named);
  }
  if (!picked_out) {
    for (QScatterSeries* markers : named) Attach(chart, markers, category_axis, value_axis, series_named);
  }
  UseInstalledFont(chart);
  return chart;
}

}  // namespace quarn
