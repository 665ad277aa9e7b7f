#include "graphs/chart_rows_widget.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsView>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace quarn {

ChartRowsWidget::ChartRowsWidget(QWidget* parent)
    : QWidget(parent), scroll_(new QScrollArea(this)), rows_(new QWidget), view_(new QChartView(rows_)),
      axis_(new QGraphicsView(this)) {
  view_->setObjectName(QStringLiteral("chtGraph"));
  view_->setRenderHint(QPainter::Antialiasing);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setWidget(rows_);
  axis_->setObjectName(QStringLiteral("chtGraphAxis"));
  axis_->setScene(view_->scene());
  axis_->setFrameShape(QFrame::NoFrame);
  axis_->setRenderHint(QPainter::Antialiasing);
  axis_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  axis_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  axis_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  axis_->setInteractive(false);
  // Beside the chart's own ground the strip shows the window's, as the view
  // of the rows does.
  axis_->setBackgroundBrush(palette().window());
  axis_->hide();
  // The rows take the scroll area's width, known only once it is laid out.
  rows_->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(scroll_, 1);
  layout->addWidget(axis_);
}

void ChartRowsWidget::SetChart(QChart* chart, int rows_height) {
  QChart* old = view_->chart();
  view_->setChart(chart);
  delete old;
  rows_height_ = rows_height;
  connect(chart, &QChart::plotAreaChanged, this, &ChartRowsWidget::Fit);
  Fit();
}

QChart* ChartRowsWidget::Chart() const { return view_->chart(); }

bool ChartRowsWidget::ScrollsRows() const { return !axis_->isHidden(); }

bool ChartRowsWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == rows_ && event->type() == QEvent::Resize && view_->width() != rows_->width()) Fit();
  return QWidget::eventFilter(watched, event);
}

void ChartRowsWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Fit();
}

// A chart that fits the room fills it. A taller one is drawn at the height
// its rows need; the scrolling part shows it down to the bottom of its plot
// area, the strip below shows the rest: the value axis and the legend.
void ChartRowsWidget::Fit() {
  if (fitting_) return;
  fitting_ = true;
  const int width = std::max(rows_->width(), 1);
  QChart* chart = view_->chart();
  if (rows_height_ <= height()) {
    axis_->hide();
    rows_->setFixedHeight(std::max(height(), 1));
    view_->setGeometry(0, 0, width, std::max(height(), 1));
    fitting_ = false;
    return;
  }
  // The chart is laid out at its size here, before the view, perhaps not
  // shown yet, would lay it out.
  view_->setGeometry(0, 0, width, rows_height_);
  chart->resize(width, rows_height_);
  if (chart->layout() != nullptr) chart->layout()->activate();
  const int plot_bottom = static_cast<int>(std::ceil(chart->plotArea().bottom())) + 1;
  const int strip = std::clamp(rows_height_ - plot_bottom, 0, rows_height_);
  rows_->setFixedHeight(rows_height_ - strip);
  axis_->setSceneRect(QRectF(0, rows_height_ - strip, width, strip));
  axis_->setFixedHeight(strip);
  axis_->show();
  fitting_ = false;
}

}  // namespace quarn
