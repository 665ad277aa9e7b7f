#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "data/message.h"
#include "graphs/plot_data.h"

class QChart;
class QChartView;
class QComboBox;
class QLabel;

namespace quarn {

// frmGraph: one chart in a window of its own, with Save (PNG, SVG or PDF,
// at a size chosen in the dialog) and Copy (the picture to the clipboard).
// It does not block other windows and is deleted when closed.
class GraphWindow : public QWidget {
  Q_OBJECT

public:
  GraphWindow(PlotData plot, Messages& messages, QWidget* parent = nullptr);
  // A graph of one of several items, the first shown; a list above the chart
  // (cmbGraphItem) chooses the item: one plot per entry, named as listed.
  GraphWindow(std::vector<std::pair<std::string, PlotData>> item_plots, Messages& messages,
              QWidget* parent = nullptr);

  const PlotData& Plot() const { return plot_; }
  QChart* Chart() const;

  // Marks the graph as drawn from a data set that is no longer the one in
  // memory: its title says so and a line above the chart tells why.
  void MarkOutOfDate();
  bool IsOutOfDate() const { return out_of_date_; }
  // Shows the plot of the entry at this place of the item list.
  void ShowItem(int index);

  // Writes the chart shown as SavePlot does, at the given size or at the
  // plot's default size.
  std::optional<Message> SaveTo(const QString& path, QSize size) const;
  std::optional<Message> SaveTo(const QString& path) const;
  void CopyToClipboard() const;

  // The name Save proposes: the analysis, the graph and today's date, such
  // as "dif-dichotomous-log-odds-ratios-2026-12-21.png".
  QString SuggestedFileName() const;
  // The folder the last graph was saved in while the program runs; empty
  // before the first save.
  static QString LastSaveFolder();

private:
  void AskAndSave();
  void ShowPlot(PlotData plot);

  std::vector<std::pair<std::string, PlotData>> item_plots_;
  PlotData plot_;
  Messages& messages_;
  bool out_of_date_ = false;
  QChartView* view_ = nullptr;
  QComboBox* items_ = nullptr;
  QLabel* out_of_date_note_ = nullptr;
  QLabel* status_ = nullptr;
};

}  // namespace quarn
