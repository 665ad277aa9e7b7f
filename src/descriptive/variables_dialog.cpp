#include "descriptive/variables_dialog.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

#include "analysis/analysis_dialog.h"
#include "analysis/check_list_widget.h"
#include "data/twips_widget.h"
#include "data/variable_entry.h"

namespace quarn {
namespace {

template <typename Widget>
Widget* Placed(Widget* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(TwipsRect(left, top, width, height, widget));
  return widget;
}

}  // namespace

VariablesDialog::VariablesDialog(const DialogFeatures& features, std::int32_t variable_count, RunChoices run,
                                 Messages& messages, QWidget* parent, const std::vector<std::string>& names)
    : QDialog(parent), run_(std::move(run)), messages_(messages) {
  setObjectName(QString::fromUtf8(features.form_name.data(), static_cast<qsizetype>(features.form_name.size())));
  setWindowTitle(QString::fromUtf8(features.caption.data(), static_cast<qsizetype>(features.caption.size())));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(DialogWindowFlags(features.border));
  BuildControls();
  for (std::int32_t variable = 1; variable <= variable_count; ++variable) {
    const std::size_t index = static_cast<std::size_t>(variable - 1);
    items_->AddEntry(QString::fromStdString(VariableEntry(variable, index < names.size() ? names[index] : "")));
  }
  setFixedSize(TwipsToPixels(features.size.width, this), TwipsToPixels(features.size.height, this));
}

void VariablesDialog::done(int result) { HideKeepingDialog(*this, result); }

void VariablesDialog::BuildControls() {
  auto* frame =
      Placed(new QGroupBox(QStringLiteral("Select Items"), this), "fraSelectItems", 240, 120, 3015, 4215);
  items_ = Placed(new CheckListWidget(frame), "lstItems", 360, 360, 1935, 2985);
  ranges_ =
      Placed(new QRadioButton(QStringLiteral("Range of Items"), frame), "optRanges", 240, 3480, 1815, 255);
  Placed(new QRadioButton(QStringLiteral("Individiual Items"), frame), "optIndividual", 240, 3840, 2055, 255);
  ranges_->setChecked(true);
  auto* ok = Placed(new QPushButton(QStringLiteral("OK"), this), "cmdOK", 360, 4560, 1215, 495);
  auto* cancel = Placed(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel", 1920, 4560, 1215, 495);

  connect(items_, &CheckListWidget::EntryToggled, this, &VariablesDialog::ItemToggled);
  connect(ok, &QPushButton::clicked, this, &VariablesDialog::RunRequestedAnalysis);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void VariablesDialog::ItemToggled(std::int32_t entry) {
  if (ranges_->isChecked()) items_->CheckRangeUpTo(entry);
}

void VariablesDialog::RunRequestedAnalysis() {
  AnalysisChoices choices;
  for (const std::int32_t entry : items_->CheckedEntries()) choices.checked_items.push_back(entry + 1);
  std::optional<Message> refusal;
  {
    BusyPointer busy;
    refusal = run_(choices);
  }
  if (refusal) {
    messages_.Warn(*refusal);
    return;
  }
  accept();
}

}  // namespace quarn
