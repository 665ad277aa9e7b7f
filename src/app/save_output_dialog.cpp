#include "app/save_output_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "data/output_file.h"
#include "data/twips_widget.h"

namespace quarn {

SaveOutputDialog::SaveOutputDialog(const OutputLogWidget& log, Messages& messages, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      log_(log),
      messages_(messages),
      browser_(new FileBrowserWidget(this)),
      saved_file_name_(new QLineEdit(this)) {
  setObjectName(QStringLiteral("frmSaveOutput"));
  setWindowTitle(QStringLiteral("Save Output"));
  setFixedSize(TwipsToPixels(5595, this), TwipsToPixels(3825, this));

  browser_->DriveList()->setGeometry(TwipsRect(240, 240, 2415, 315, this));
  browser_->DirectoryList()->setGeometry(TwipsRect(240, 600, 2415, 1665, this));
  browser_->FileList()->setGeometry(TwipsRect(2880, 240, 2415, 2040, this));

  auto* file_name_label = new QLabel(QStringLiteral("File name:"), this);
  file_name_label->setObjectName(QStringLiteral("lblFileName"));
  file_name_label->setGeometry(TwipsRect(2040, 2400, 735, 255, this));
  FitLabelToCaption(file_name_label);
  saved_file_name_->setObjectName(QStringLiteral("txtSavedFileName"));
  saved_file_name_->setGeometry(TwipsRect(2880, 2400, 2415, 285, this));

  auto* save = new QPushButton(QStringLiteral("Save"), this);
  save->setObjectName(QStringLiteral("cmdSave"));
  save->setGeometry(TwipsRect(1320, 3120, 1215, 495, this));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("cmdCancel"));
  cancel->setGeometry(TwipsRect(3000, 3120, 1215, 495, this));

  connect(browser_, &FileBrowserWidget::FileClicked, saved_file_name_, &QLineEdit::setText);
  connect(save, &QPushButton::clicked, this, &SaveOutputDialog::Save);
  connect(cancel, &QPushButton::clicked, this, &SaveOutputDialog::Cancel);
}

// Each showing lists the directory afresh, so files saved or removed since
// the last one are seen, and puts the caret in the name box, so that a name
// typed at once and Enter save under that name.
void SaveOutputDialog::showEvent(QShowEvent* event) {
  outcome_ = Outcome::Cancelled;
  browser_->Refresh();
  saved_file_name_->setFocus();
  QDialog::showEvent(event);
}

void SaveOutputDialog::Save() {
  if (saved_file_name_->text().isEmpty()) {
    messages_.Warn(Message{kSaveOutputTitle, "A file name has not been provided."});
    outcome_ = Outcome::NoName;
    reject();
    return;
  }
  const std::string name = SavedFileName(saved_file_name_->text().toStdString());
  const std::string path = browser_->PathOf(QString::fromStdString(name)).toStdString();
  if (const std::optional<Message> failure = SaveOutputFile(path, log_.Text())) {
    messages_.Warn(*failure);
    return;
  }
  outcome_ = Outcome::Saved;
  accept();
}

void SaveOutputDialog::Cancel() {
  outcome_ = Outcome::Cancelled;
  reject();
}

}  // namespace quarn
