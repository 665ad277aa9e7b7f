#include "graphs/plot_file_drawing.h"

#include <QBuffer>
#include <QChart>
#include <QFile>
#include <QGraphicsScene>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <string_view>

#include "data/output_file.h"
#include "graphs/chart_drawing.h"
#include "graphs/chart_font_window.h"
#include "graphs/markup_text.h"

namespace quarn {

namespace {

constexpr int kPdfPixelsPerInch = 96;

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
      // The generator writes the title into the document as it is given.
      svg.setTitle(QString::fromStdString(MarkupEscaped(plot.Title)));
      if (!PaintPlot(plot, size, svg)) return {};
      return bytes;
    }
    case GraphFileType::Pdf: {
      // One page of the picture's size, a pixel being a point at 96 per inch.
      QPdfWriter pdf(&buffer);
      pdf.setTitle(QString::fromStdString(plot.Title));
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

}  // namespace

QImage RenderPlot(const PlotData& plot, QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  if (image.isNull() || !PaintPlot(plot, size, image)) return QImage();
  return image;
}

// The graph is drawn whole in memory before the file is touched, and then
// written as Save Output writes a log: beside the target first, so that a
// failed or stopped write never leaves a cut graph or loses the one before.
std::optional<Message> SavePlot(const PlotData& plot, const QString& path, QSize size) {
  const auto refusal = [&path](const std::string& reason) {
    return Message{"Save Graph", "The graph could not be saved to " + path.toStdString() + " (" + reason + ")."};
  };
  const std::optional<GraphFileType> type = GraphFileTypeOf(path.toStdString());
  if (!type) return refusal("the name must end in .png, .svg or .pdf");
  const QByteArray bytes = DrawPlotFile(plot, *type, size);
  if (bytes.isEmpty()) return refusal("the graph could not be drawn");
  const std::optional<std::string> failure =
      ReplaceFileContents(QFile::encodeName(path).toStdString(),
                          std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (failure) return refusal(*failure);
  return std::nullopt;
}

std::string RenderPlotSvg(const PlotData& plot, QSize size) {
  return DrawPlotFile(plot, GraphFileType::Svg, size).toStdString();
}

}  // namespace quarn
