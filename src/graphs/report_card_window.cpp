#include "graphs/report_card_window.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarn {

namespace {

constexpr int kDefaultWidth = 980;
constexpr int kDefaultHeight = 620;

// A cell that sorts by its number, not its text; a cell without one comes
// after every number.
class CardItem : public QTableWidgetItem {
public:
  explicit CardItem(const CardCell& cell) : QTableWidgetItem(QString::fromStdString(cell.Text)), key_(cell.SortKey) {
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (key_) setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }

  bool operator<(const QTableWidgetItem& other) const override {
    const std::optional<double>& theirs = static_cast<const CardItem&>(other).key_;
    if (key_ && theirs) return *key_ < *theirs;
    return key_.has_value() && !theirs.has_value();
  }

private:
  std::optional<double> key_;
};

// Text from the data file is shown as written, never as markup.
QLabel* PlainLabel(const std::string& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(QString::fromStdString(text), parent);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

ReportCardWindow::ReportCardWindow(const ReportCard& card, QWidget* parent)
    : QWidget(parent, parent != nullptr ? Qt::Tool : Qt::Window) {
  setObjectName(QStringLiteral("frmReportCard"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromStdString(card.Title));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PlainLabel(card.Title, "lblReportCardTitle", this));
  table_ = new QTableWidget(static_cast<int>(card.Rows.size()), static_cast<int>(card.Columns.size()), this);
  table_->setObjectName(QStringLiteral("tblReportCard"));
  QStringList headings;
  for (const std::string& column : card.Columns) headings.append(QString::fromStdString(column));
  table_->setHorizontalHeaderLabels(headings);
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  for (std::size_t row = 0; row < card.Rows.size(); ++row) {
    for (std::size_t column = 0; column < card.Rows[row].size() && column < card.Columns.size(); ++column) {
      table_->setItem(static_cast<int>(row), static_cast<int>(column), new CardItem(card.Rows[row][column]));
    }
  }
  table_->setSortingEnabled(true);
  table_->sortByColumn(0, Qt::AscendingOrder);
  table_->resizeColumnsToContents();
  layout->addWidget(table_, 1);
  layout->addWidget(PlainLabel(card.FlaggedLine, "lblItemsFlagged", this));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* copy = new QPushButton(QStringLiteral("&Copy"), this);
  copy->setObjectName(QStringLiteral("cmdCopyReportCard"));
  auto* close_button = new QPushButton(QStringLiteral("C&lose"), this);
  close_button->setObjectName(QStringLiteral("cmdCloseReportCard"));
  buttons->addWidget(copy);
  buttons->addWidget(close_button);
  layout->addLayout(buttons);
  connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(TableText()); });
  connect(close_button, &QPushButton::clicked, this, &QWidget::close);
  resize(kDefaultWidth, kDefaultHeight);
}

// Esc and Ctrl+W close the card wherever the focus is in it.
void ReportCardWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Close)) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

QString ReportCardWindow::TableText() const {
  QStringList lines;
  QStringList cells;
  for (int column = 0; column < table_->columnCount(); ++column) {
    cells.append(table_->horizontalHeaderItem(column)->text());
  }
  lines.append(cells.join(QLatin1Char('\t')));
  for (int row = 0; row < table_->rowCount(); ++row) {
    cells.clear();
    for (int column = 0; column < table_->columnCount(); ++column) {
      const QTableWidgetItem* item = table_->item(row, column);
      cells.append(item != nullptr ? item->text() : QString());
    }
    lines.append(cells.join(QLatin1Char('\t')));
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace quarn
