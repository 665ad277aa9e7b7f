#include "data/navigate_dialog.h"

#include <QGroupBox>
#include <QPushButton>
#include <algorithm>

#include "data/plain_text_widget.h"
#include "data/twips_widget.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

// The labels show names and cells of the data: plain text, never markup.
QLabel* NamedLabel(const char* name, QWidget* parent, QRect place) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(place);
  return label;
}

QPushButton* NamedButton(const char* name, const char* caption, QWidget* parent, QRect place) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(place);
  return button;
}

// Empty without data, "." for a missing response, else the stored 32-bit value.
QString CellText(const DataSet& data, std::int32_t row, std::int32_t column) {
  if (data.CaseCount() == 0 || data.VariableCount() == 0) return QString();
  const float cell = data.Cell(row, column);
  if (IsMissing(cell)) return QStringLiteral(".");
  return QString::fromStdString(FormatNumber(cell));
}

// The label of the cell's code where its variable has one; empty otherwise.
QString ValueLabelOf(const DataSet& data, std::int32_t row, std::int32_t column) {
  if (data.CaseCount() == 0 || data.VariableCount() == 0) return QString();
  const ValueLabels& labels = data.ValueLabelsOf(column);
  const auto label = labels.find(data.Cell(row, column));
  return label != labels.end() ? QString::fromStdString(label->second) : QString();
}

}  // namespace

NavigateDialog::NavigateDialog(const DataSet& data, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      data_(data) {
  setObjectName(QStringLiteral("frmNavigate"));
  setWindowTitle(QStringLiteral("Navigate Data File"));
  setFixedSize(TwipsRect(0, 0, 4785, 3360, this).size());

  QLabel* rows = NamedLabel("lblNumberOfRows", this, TwipsRect(360, 120, 2055, 255, this));
  rows->setText(QStringLiteral("Number of rows: %1").arg(data.CaseCount()));
  QLabel* columns = NamedLabel("lblNumberOfColumns", this, TwipsRect(360, 360, 2055, 255, this));
  columns->setText(QStringLiteral("Number of columns: %1").arg(data.VariableCount()));
  row_ = NamedLabel("lblRow", this, TwipsRect(3360, 120, 1095, 255, this));
  column_ = NamedLabel("lblColumn", this, TwipsRect(3360, 360, 1095, 255, this));
  // The name of the current column, from the file's line of names.
  column_name_ = NamedLabel("lblColumnName", this, TwipsRect(360, 600, 4095, 240, this));

  auto* frame = new QGroupBox(QStringLiteral("Navigate"), this);
  frame->setObjectName(QStringLiteral("fraNavigate"));
  frame->setGeometry(TwipsRect(240, 840, 4335, 2295, this));
  QPushButton* up = NamedButton("cmdUp", "Up", frame, TwipsRect(1560, 360, 1215, 495, this));
  QPushButton* left = NamedButton("cmdLeft", "Left", frame, TwipsRect(240, 960, 1215, 495, this));
  cell_ = NamedLabel("lblCell", frame, TwipsRect(1680, 1080, 975, 255, this));
  cell_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  cell_->setAlignment(Qt::AlignCenter);
  QPushButton* right = NamedButton("cmdRight", "Right", frame, TwipsRect(2880, 960, 1215, 495, this));
  QPushButton* down = NamedButton("cmdDown", "Down", frame, TwipsRect(1560, 1560, 1215, 495, this));

  connect(up, &QPushButton::clicked, this, [this] { Move(-1, 0); });
  connect(down, &QPushButton::clicked, this, [this] { Move(1, 0); });
  connect(left, &QPushButton::clicked, this, [this] { Move(0, -1); });
  connect(right, &QPushButton::clicked, this, [this] { Move(0, 1); });
  ShowPosition();
}

// Moves by one case or variable, staying inside the data set (at 1 when it is empty).
void NavigateDialog::Move(std::int32_t rows, std::int32_t columns) {
  current_row_ = std::clamp(current_row_ + rows, 1, std::max(data_.CaseCount(), 1));
  current_column_ = std::clamp(current_column_ + columns, 1, std::max(data_.VariableCount(), 1));
  ShowPosition();
}

void NavigateDialog::ShowPosition() {
  row_->setText(QStringLiteral("Row: %1").arg(current_row_));
  column_->setText(QStringLiteral("Column: %1").arg(current_column_));
  const std::string& name = data_.VariableName(current_column_);
  column_name_->setText(name.empty() ? QString() : QStringLiteral("Variable: %1").arg(QString::fromStdString(name)));
  column_name_->setToolTip(PlainToolTip(QString::fromStdString(data_.VariableLabel(current_column_))));
  cell_->setText(CellText(data_, current_row_, current_column_));
  cell_->setToolTip(PlainToolTip(ValueLabelOf(data_, current_row_, current_column_)));
}

}  // namespace quarn
