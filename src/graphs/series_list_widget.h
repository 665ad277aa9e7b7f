#pragma once

#include <QListWidget>
#include <vector>

#include "graphs/plot_data.h"

namespace quarn {

// lstGraphSeries: the legend of a chart of many series as a list beside it,
// where every name can be reached by scrolling. Each entry shows its series'
// colour; checking entries picks those series out against the others.
class SeriesListWidget : public QListWidget {
  Q_OBJECT

public:
  explicit SeriesListWidget(QWidget* parent = nullptr);

  // Lists the plot's series, checked where they are picked out.
  void Show(const PlotData& plot);

signals:
  // The user checked or unchecked entries: one flag per series.
  void PicksChanged(const std::vector<bool>& picked);

private:
  void TellPicks();
};

}  // namespace quarn
