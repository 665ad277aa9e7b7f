#pragma once

#include <QWidget>

#include "graphs/report_card.h"

class QKeyEvent;
class QTableWidget;

namespace quarn {

// frmReportCard: the report card of a run in a window of its own, its table
// (tblReportCard) sorted by a click on any column's heading, the line of
// items flagged (lblItemsFlagged) under it, Copy (the table as tab-separated
// text) and Close. It does not block other windows and is deleted when
// closed; Esc and Ctrl+W close it.
class ReportCardWindow : public QWidget {
  Q_OBJECT

public:
  explicit ReportCardWindow(const ReportCard& card, QWidget* parent = nullptr);

  // The table as shown, in its current order: a heading line, then one line
  // per item, cells separated by tabs.
  QString TableText() const;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  QTableWidget* table_ = nullptr;
};

}  // namespace quarn
