#include "graphs/series_list_widget.h"

#include <QPainter>
#include <QPixmap>

namespace quarn {

namespace {

constexpr int kSwatchSide = 12;

// A square of the series' own colour, as the chart draws it unpicked.
QIcon Swatch(std::uint32_t rgb) {
  QPixmap swatch(kSwatchSide, kSwatchSide);
  swatch.fill(QColor::fromRgb(rgb));
  QPainter frame(&swatch);
  frame.setPen(Qt::darkGray);
  frame.drawRect(0, 0, kSwatchSide - 1, kSwatchSide - 1);
  return QIcon(swatch);
}

}  // namespace

SeriesListWidget::SeriesListWidget(QWidget* parent) : QListWidget(parent) {
  setObjectName(QStringLiteral("lstGraphSeries"));
  setToolTip(QStringLiteral("Check items to draw them in colour over the others in grey"));
  connect(this, &QListWidget::itemChanged, this, &SeriesListWidget::TellPicks);
}

// An entry's text is the series' name as written: a list item is plain text.
void SeriesListWidget::Show(const PlotData& plot) {
  const QSignalBlocker quiet(this);
  clear();
  PlotData unpicked = plot;
  for (PlotSeries& series : unpicked.Series) series.Highlighted = false;
  for (std::size_t index = 0; index < plot.Series.size(); ++index) {
    const QString name = QString::fromStdString(plot.Series[index].Name);
    auto* entry = new QListWidgetItem(Swatch(SeriesRgb(unpicked, index)), name, this);
    entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    entry->setCheckState(plot.Series[index].Highlighted ? Qt::Checked : Qt::Unchecked);
  }
}

void SeriesListWidget::TellPicks() {
  std::vector<bool> picked;
  for (int row = 0; row < count(); ++row) picked.push_back(item(row)->checkState() == Qt::Checked);
  emit PicksChanged(picked);
}

}  // namespace quarn
