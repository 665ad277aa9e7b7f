#include "analysis/check_list_widget.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include "data/plain_text_widget.h"

namespace quarn {
namespace {

// A click anywhere on an entry, its text as well as its box, turns its check
// mark over, as a person expects when "selected" means "checked". The view
// hands on the release of a click only when the press was on the same entry,
// and not the release that ends a double click, so a double click changes
// the mark once. The space key is left to the standard delegate.
class WholeEntryToggleDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    if (event->type() != QEvent::MouseButtonRelease) {
      return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    const Qt::ItemFlags flags = model->flags(index);
    if (mouse->button() != Qt::LeftButton || !flags.testFlag(Qt::ItemIsUserCheckable) ||
        !flags.testFlag(Qt::ItemIsEnabled) || !option.rect.contains(mouse->position().toPoint())) {
      return false;
    }
    const bool was_checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, was_checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  }
};

}  // namespace

CheckListWidget::CheckListWidget(QWidget* parent) : QListWidget(parent) {
  // The check mark is the selection; a second highlight would only mislead.
  setSelectionMode(QAbstractItemView::NoSelection);
  setItemDelegate(new WholeEntryToggleDelegate(this));
  connect(this, &QListWidget::itemChanged, this, &CheckListWidget::ReportChange);
}

void CheckListWidget::AddEntry(const QString& text) {
  auto* item = new QListWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Unchecked);
  addItem(item);
}

void CheckListWidget::SetEntryToolTips(const std::vector<std::string>& tips) {
  for (std::int32_t entry = 0; entry < EntryCount() && static_cast<std::size_t>(entry) < tips.size(); ++entry) {
    const std::string& tip = tips[static_cast<std::size_t>(entry)];
    if (!tip.empty()) item(entry)->setToolTip(PlainToolTip(QString::fromStdString(tip)));
  }
}

void ShowVariableLabels(QWidget* dialog, const std::vector<std::string>& labels) {
  if (labels.empty()) return;
  for (CheckListWidget* list : dialog->findChildren<CheckListWidget*>()) list->SetEntryToolTips(labels);
}

std::int32_t CheckListWidget::EntryCount() const { return static_cast<std::int32_t>(count()); }

bool CheckListWidget::IsChecked(std::int32_t entry) const { return item(entry)->checkState() == Qt::Checked; }

void CheckListWidget::SetChecked(std::int32_t entry, bool checked) {
  setting_by_program_ = true;
  item(entry)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  setting_by_program_ = false;
}

void CheckListWidget::UncheckAll() {
  for (std::int32_t entry = 0; entry < EntryCount(); ++entry) SetChecked(entry, false);
}

void CheckListWidget::CheckRangeUpTo(std::int32_t entry) {
  if (!IsChecked(entry)) return;
  std::int32_t nearest_checked_above = entry - 1;
  while (nearest_checked_above >= 0 && !IsChecked(nearest_checked_above)) --nearest_checked_above;
  if (nearest_checked_above < 0) return;
  for (std::int32_t between = entry - 1; between > nearest_checked_above; --between) {
    SetChecked(between, true);
  }
}

std::vector<std::int32_t> CheckListWidget::CheckedEntries() const {
  std::vector<std::int32_t> checked;
  for (std::int32_t entry = 0; entry < EntryCount(); ++entry) {
    if (IsChecked(entry)) checked.push_back(entry);
  }
  return checked;
}

// itemChanged comes once for every change of an entry's data; after the
// entries are added only their check marks change, so each report that does
// not come from SetChecked is one change a person made.
void CheckListWidget::ReportChange(QListWidgetItem* changed) {
  if (setting_by_program_) return;
  emit EntryToggled(static_cast<std::int32_t>(row(changed)));
}

}  // namespace quarn
