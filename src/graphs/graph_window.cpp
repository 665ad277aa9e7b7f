#include "graphs/graph_window.h"

#include <QApplication>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollArea>
#include <QSet>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "data/output_file.h"
#include "graphs/chart_font_window.h"

namespace quarn {

namespace {

constexpr int kDefaultWidth = 900;
constexpr int kDefaultHeight = 600;
constexpr double kMarkerSize = 9.0;
constexpr std::size_t kLevelLabelsAtMost = 6;
constexpr std::size_t kLegendRowAtMost = 8;
// A legend of more entries than this is written smaller, so that a column of
// 24 items and the reference lines fits the window's height.
constexpr std::size_t kLegendFullSizeAtMost = 16;
constexpr int kSmallLegendPointSize = 7;
constexpr double kTicksAtLeast = 5.0;
constexpr int kPdfPixelsPerInch = 96;
// The share of the value range left free above and below the plotted values.
constexpr double kValueMargin = 0.05;
constexpr const char* kNoValueText =
    "No value of this graph could be computed: every value is \".\" in the report.";

// Fixed series colours, so that a series keeps its colour in the window, the
// saved file and the clipboard, whatever the chart theme. A chart of more
// series than the palette holds spreads their hues around the colour circle,
// alternating light and dark, so that no two series share a colour.
QColor SeriesColour(std::size_t index, std::size_t series_count) {
  static const std::array<QColor, 8> colours{QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                                             QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
                                             QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                             QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf)};
  if (series_count <= colours.size()) return colours[index];
  const double hue = static_cast<double>(index) / static_cast<double>(series_count);
  return QColor::fromHsvF(static_cast<float>(hue), 0.9f, index % 2 == 0 ? 0.85f : 0.55f);
}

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

// The folder of the last graph saved while the program runs.
QString& LastFolder() {
  static QString folder;
  return folder;
}

// Draws the chart of `plot` alone on `device`, laid out at `size` on a
// white ground: square corners, no frame, nothing of a window around it.
bool PaintPlot(const PlotData& plot, QSize size, QPaintDevice& device) {
  QGraphicsScene scene;
  QChart* chart = BuildChart(plot);
  scene.addItem(chart);
  chart->setBackgroundRoundness(0);
  chart->setBackgroundBrush(Qt::white);
  chart->setBackgroundPen(Qt::NoPen);
  chart->setDropShadowEnabled(false);
  // A chart never shown is laid out at its size here.
  chart->resize(QSizeF(size));
  QPainter painter;
  if (!painter.begin(&device)) return false;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(QFont(ChartFontFamily()));
  const QRectF target = painter.viewport();
  painter.fillRect(target, Qt::white);
  scene.render(&painter, target, QRectF(QPointF(0, 0), QSizeF(size)));
  return painter.end();
}

// The file of the chart, drawn whole in memory; empty when it could not be
// drawn.
QByteArray DrawPlotFile(const PlotData& plot, GraphFileType type, QSize size) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const QString title = QString::fromStdString(plot.Title);
  switch (type) {
    case GraphFileType::Png: {
      const QImage image = RenderPlot(plot, size);
      if (image.isNull() || !image.save(&buffer, "PNG")) return {};
      return bytes;
    }
    case GraphFileType::Svg: {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(size);
      svg.setViewBox(QRect(QPoint(0, 0), size));
      svg.setTitle(title);
      if (!PaintPlot(plot, size, svg)) return {};
      return bytes;
    }
    case GraphFileType::Pdf: {
      // One page of the picture's size, a pixel being a point at 96 per inch.
      QPdfWriter pdf(&buffer);
      pdf.setTitle(title);
      pdf.setCreator(QStringLiteral("QUARN"));
      pdf.setResolution(kPdfPixelsPerInch);
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setPageSize(QPageSize(QSizeF(size) * (72.0 / kPdfPixelsPerInch), QPageSize::Point, QString(),
                                QPageSize::ExactMatch));
      if (!PaintPlot(plot, size, pdf)) return {};
      return bytes;
    }
  }
  return {};
}

// The graph is drawn whole in memory before the file is touched, and then
// written as Save Output writes a log: beside the target first, so that a
// failed or stopped write never leaves a cut graph or loses the one before.
std::optional<Message> WritePlotFile(const PlotData& plot, const QString& path, QSize size) {
  const auto refusal = [&path](const std::string& reason) {
    return Message{"Save Graph", "The graph could not be saved to " + path.toStdString() + " (" + reason + ")."};
  };
  const std::optional<GraphFileType> type = GraphFileTypeOf(path.toStdString());
  if (!type) return refusal("the name must end in .png, .svg or .pdf");
  const QByteArray bytes = DrawPlotFile(plot, *type, size);
  if (bytes.isEmpty()) return refusal("the graph could not be drawn");
  const std::optional<std::string> failure = ReplaceFileContents(
      QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (failure) return refusal(*failure);
  return std::nullopt;
}

QSize SizeOf(PlotSize size) { return QSize(size.Width, size.Height); }

}  // namespace

QChart* BuildChart(const PlotData& plot) {
  auto* chart = new QChart;
  // The title names what is drawn, the line under it what it was drawn from;
  // a graph without a single value says so instead of drawing an empty frame.
  // A chart's title is HTML.
  QStringList title_lines{QString::fromStdString(plot.Title).toHtmlEscaped()};
  if (!plot.Subtitle.empty()) title_lines.append(QString::fromStdString(plot.Subtitle).toHtmlEscaped());
  if (HasNoValue(plot)) {
    title_lines.append(QString());
    title_lines.append(QString::fromLatin1(kNoValueText).toHtmlEscaped());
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
  // Many series are named in a column beside the chart, where every name has
  // room; a few in a row below it.
  chart->legend()->setAlignment(plot.Series.size() > kLegendRowAtMost ? Qt::AlignRight : Qt::AlignBottom);
  if (plot.Series.size() + plot.ReferenceLines.size() > kLegendFullSizeAtMost) {
    QFont small = chart->legend()->font();
    small.setPointSize(kSmallLegendPointSize);
    chart->legend()->setFont(small);
  }

  const double slot_count = static_cast<double>(plot.CategoryLabels.size());
  auto* category_axis = new QCategoryAxis;
  category_axis->setTitleText(QString::fromStdString(plot.CategoryAxisTitle));
  category_axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  // Item names are short; cut, they would name nothing.
  category_axis->setTruncateLabels(false);
  category_axis->setRange(-0.5, std::max(slot_count, 1.0) - 0.5);
  for (std::size_t slot = 0; slot < plot.CategoryLabels.size(); ++slot) {
    category_axis->append(QString::fromStdString(plot.CategoryLabels[slot]), static_cast<double>(slot));
  }
  // The value axis is labelled at whole multiples of its tick step, each
  // label written here with the locale's decimal separator and no more
  // decimals than the step has, so that 0 never reads "-0.00".
  auto* value_axis = new QCategoryAxis;
  value_axis->setTitleText(QString::fromStdString(plot.ValueAxisTitle));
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
    const QString name = QString::fromStdString(line.Name);
    series->setName(name);
    QPen pen(Qt::darkGray, 1.0, PenStyleOf(line.Dash));
    series->setPen(pen);
    series->append(Place(plot, -0.5, line.Value));
    series->append(Place(plot, std::max(slot_count, 1.0) - 0.5, line.Value));
    const bool first_of_name = !named_lines.contains(name);
    named_lines.insert(name);
    Attach(chart, series, category_axis, value_axis, first_of_name);
  }

  for (std::size_t index = 0; index < plot.Series.size(); ++index) {
    const PlotSeries& data = plot.Series[index];
    const QColor colour = data.Mark ? QColor::fromRgb(data.Mark->Rgb) : SeriesColour(index, plot.Series.size());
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
        line->setPen(QPen(colour, 2.0));
        for (const PlotPoint& point : run) line->append(Place(plot, point.Slot, point.Value));
        Attach(chart, line, category_axis, value_axis, false);
      }
    }
    auto* markers = new QScatterSeries;
    markers->setName(QString::fromStdString(data.Name));
    markers->setColor(colour);
    markers->setBorderColor(colour);
    markers->setMarkerSize(kMarkerSize);
    if (data.Mark) markers->setMarkerShape(ShapeOf(data.Mark->Shape));
    for (const PlotPoint& point : data.Points) markers->append(Place(plot, point.Slot, point.Value));
    Attach(chart, markers, category_axis, value_axis, true);
  }
  UseInstalledFont(chart);
  return chart;
}

QImage RenderPlot(const PlotData& plot, QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  if (image.isNull() || !PaintPlot(plot, size, image)) return QImage();
  return image;
}

GraphWindow::GraphWindow(PlotData plot, Messages& messages, QWidget* parent)
    : GraphWindow(std::vector<std::pair<std::string, PlotData>>{{std::string(), std::move(plot)}}, messages,
                  parent) {}

// A tool window of the window that opens it, so that it stays above that
// window and is never lost behind it.
GraphWindow::GraphWindow(std::vector<std::pair<std::string, PlotData>> item_plots, Messages& messages,
                         QWidget* parent)
    : QWidget(parent, parent != nullptr ? Qt::Tool : Qt::Window),
      item_plots_(std::move(item_plots)),
      plot_(item_plots_.front().second),
      messages_(messages) {
  setObjectName(QStringLiteral("frmGraph"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromStdString(plot_.Title));

  auto* layout = new QVBoxLayout(this);
  out_of_date_note_ = new QLabel(this);
  out_of_date_note_->setObjectName(QStringLiteral("lblOutOfDate"));
  out_of_date_note_->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold"));
  out_of_date_note_->hide();
  layout->addWidget(out_of_date_note_);
  if (item_plots_.size() > 1) {
    auto* chooser = new QHBoxLayout;
    chooser->addWidget(new QLabel(QStringLiteral("Item:"), this));
    items_ = new QComboBox(this);
    items_->setObjectName(QStringLiteral("cmbGraphItem"));
    for (const auto& [name, item_plot] : item_plots_) items_->addItem(QString::fromStdString(name));
    chooser->addWidget(items_);
    chooser->addStretch();
    layout->addLayout(chooser);
    connect(items_, &QComboBox::currentIndexChanged, this, &GraphWindow::ShowItem);
  }
  view_ = new QChartView(BuildChart(plot_));
  view_->setObjectName(QStringLiteral("chtGraph"));
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setMinimumHeight(RowsHeight(plot_));
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(view_);
  auto* save = new QPushButton(QStringLiteral("Save..."), this);
  save->setObjectName(QStringLiteral("cmdSaveGraph"));
  auto* copy = new QPushButton(QStringLiteral("Copy"), this);
  copy->setObjectName(QStringLiteral("cmdCopyGraph"));
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("lblGraphStatus"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(status_);
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(copy);
  layout->addWidget(scroll, 1);
  layout->addLayout(buttons);
  resize(kDefaultWidth, kDefaultHeight);

  connect(save, &QPushButton::clicked, this, &GraphWindow::AskAndSave);
  connect(copy, &QPushButton::clicked, this, &GraphWindow::CopyToClipboard);
}

QChart* GraphWindow::Chart() const { return view_->chart(); }

void GraphWindow::ShowItem(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= item_plots_.size()) return;
  if (items_ != nullptr && items_->currentIndex() != index) items_->setCurrentIndex(index);
  ShowPlot(item_plots_[static_cast<std::size_t>(index)].second);
}

void GraphWindow::ShowPlot(PlotData plot) {
  plot_ = std::move(plot);
  QChart* old = view_->chart();
  view_->setChart(BuildChart(plot_));
  view_->setMinimumHeight(RowsHeight(plot_));
  delete old;
  setWindowTitle((out_of_date_ ? QStringLiteral("[out of date] ") : QString()) + QString::fromStdString(plot_.Title));
}

void GraphWindow::MarkOutOfDate() {
  out_of_date_ = true;
  out_of_date_note_->setText(QStringLiteral(
      "Out of date: another data file has been imported since this graph was drawn from the one it names."));
  out_of_date_note_->show();
  setWindowTitle(QStringLiteral("[out of date] ") + QString::fromStdString(plot_.Title));
}

std::optional<Message> GraphWindow::SaveTo(const QString& path, QSize size) const {
  return WritePlotFile(plot_, path, size);
}

std::optional<Message> GraphWindow::SaveTo(const QString& path) const {
  return SaveTo(path, SizeOf(DefaultPlotSize(plot_)));
}

void GraphWindow::CopyToClipboard() const {
  QApplication::clipboard()->setImage(RenderPlot(plot_, view_->size()));
  status_->setText(QStringLiteral("Copied the graph to the clipboard."));
}

QString GraphWindow::SuggestedFileName() const {
  const QString stem = plot_.FileStem.empty() ? QStringLiteral("graph") : QString::fromStdString(plot_.FileStem);
  return stem + QLatin1Char('-') + QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(".png");
}

QString GraphWindow::LastSaveFolder() { return LastFolder(); }

// The dialog proposes the name and the folder of the last save, and under
// the file list the size to draw at. A name typed without an ending gets the
// ending of the chosen file type; choosing another type changes a name's
// graph ending to it.
void GraphWindow::AskAndSave() {
  struct Filter {
    QString text;
    QString suffix;
  };
  const std::array<Filter, 3> filters{Filter{QStringLiteral("PNG image (*.png)"), QStringLiteral("png")},
                                      Filter{QStringLiteral("SVG image (*.svg)"), QStringLiteral("svg")},
                                      Filter{QStringLiteral("PDF document (*.pdf)"), QStringLiteral("pdf")}};
  QFileDialog dialog(this, QStringLiteral("Save Graph"));
  // The size fields sit in the dialog itself, which a native one cannot hold.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  QStringList filter_texts;
  for (const Filter& filter : filters) filter_texts.append(filter.text);
  dialog.setNameFilters(filter_texts);
  dialog.setDefaultSuffix(filters.front().suffix);
  if (!LastFolder().isEmpty()) dialog.setDirectory(LastFolder());
  dialog.selectFile(SuggestedFileName());

  const PlotSize default_size = DefaultPlotSize(plot_);
  auto* width = new QSpinBox(&dialog);
  width->setObjectName(QStringLiteral("spnGraphWidth"));
  auto* height = new QSpinBox(&dialog);
  height->setObjectName(QStringLiteral("spnGraphHeight"));
  for (QSpinBox* side : {width, height}) side->setRange(kPlotSideAtLeast, kPlotSideAtMost);
  width->setValue(default_size.Width);
  height->setValue(default_size.Height);
  auto* size_row = new QHBoxLayout;
  size_row->addWidget(width);
  size_row->addWidget(new QLabel(QStringLiteral("x"), &dialog));
  size_row->addWidget(height);
  size_row->addWidget(new QLabel(QStringLiteral("pixels"), &dialog));
  size_row->addStretch();
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(QStringLiteral("Size:"), &dialog), row, 0);
    grid->addLayout(size_row, row, 1, 1, -1);
  }

  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &filters](const QString& chosen) {
    for (const Filter& filter : filters) {
      if (filter.text != chosen) continue;
      dialog.setDefaultSuffix(filter.suffix);
      auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (name == nullptr || !GraphFileTypeOf(name->text().toStdString())) return;
      name->setText(QFileInfo(name->text()).completeBaseName() + QLatin1Char('.') + filter.suffix);
    }
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().front();
  LastFolder() = QFileInfo(path).absolutePath();
  if (std::optional<Message> refusal = SaveTo(path, QSize(width->value(), height->value()))) {
    messages_.Warn(*refusal);
  }
}

std::optional<Message> SavePlot(const PlotData& plot, const QString& path, QSize size) {
  return WritePlotFile(plot, path, size);
}

std::string RenderPlotSvg(const PlotData& plot, QSize size) {
  return DrawPlotFile(plot, GraphFileType::Svg, size).toStdString();
}

}  // namespace quarn
