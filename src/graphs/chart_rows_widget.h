#pragma once

#include <QWidget>

class QChart;
class QChartView;
class QGraphicsView;
class QScrollArea;

namespace quarn {

// A chart in the room of a window. A chart of one row per category that
// needs more height than the room has (RowsHeight) scrolls its rows, while
// the value axis and the legend below them stay in view: a strip under the
// scrolling rows (chtGraphAxis) shows that part of the same chart.
class ChartRowsWidget : public QWidget {
public:
  explicit ChartRowsWidget(QWidget* parent = nullptr);

  // Shows the chart, which the widget then owns, in place of the one before.
  void SetChart(QChart* chart, int rows_height);
  QChart* Chart() const;
  QChartView* View() const { return view_; }
  // Whether the rows scroll under the strip of the value axis and legend.
  bool ScrollsRows() const;

protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Fit();

  int rows_height_ = 0;
  // True while Fit lays the chart out, which tells of its new plot area.
  bool fitting_ = false;
  QScrollArea* scroll_;
  // Holds the chart at its whole height and shows it down to the value axis.
  QWidget* rows_;
  QChartView* view_;
  QGraphicsView* axis_;
};

}  // namespace quarn
