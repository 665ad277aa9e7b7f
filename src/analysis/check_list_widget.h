#pragma once

#include <QListWidget>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace quarn {

// A list with a check box per entry. Every change a person makes to one
// entry's check mark (a click on the entry, or the space key on the current
// entry) is reported once through EntryToggled; check marks set by the
// program through SetChecked are not reported, so a selection rule that
// answers a report by setting marks never sets itself off again.
class CheckListWidget : public QListWidget {
  Q_OBJECT

public:
  explicit CheckListWidget(QWidget* parent = nullptr);

  void AddEntry(const QString& text);
  // Entry k shows tips[k] when the pointer rests on it, where that is not empty.
  void SetEntryToolTips(const std::vector<std::string>& tips);
  std::int32_t EntryCount() const;
  bool IsChecked(std::int32_t entry) const;
  // Entries are counted from 0, top to bottom.
  void SetChecked(std::int32_t entry, bool checked);
  void UncheckAll();
  // When the entry is checked, also checks every entry between it and the
  // nearest checked entry above it; nothing when none above is checked.
  void CheckRangeUpTo(std::int32_t entry);
  // The checked entries, top to bottom.
  std::vector<std::int32_t> CheckedEntries() const;

signals:
  void EntryToggled(std::int32_t entry);

private:
  void ReportChange(QListWidgetItem* item);

  bool setting_by_program_ = false;
};

// Every variable list of a dialog (entry k - 1 for variable k) shows each
// variable's label (entry k - 1 of `labels`) as the tooltip of its entry.
void ShowVariableLabels(QWidget* dialog, const std::vector<std::string>& labels);

}  // namespace quarn
