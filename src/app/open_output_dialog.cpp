#include "app/open_output_dialog.h"

#include <QPushButton>
#include <new>

#include "data/output_file.h"
#include "data/twips_widget.h"

namespace quarn {

OpenOutputDialog::OpenOutputDialog(OutputLogWidget& log, Messages& messages, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      log_(log),
      messages_(messages),
      browser_(new FileBrowserWidget(this)),
      selected_file_(new QLabel(this)) {
  setObjectName(QStringLiteral("frmOpenOutput"));
  setWindowTitle(QStringLiteral("Open Output"));
  setFixedSize(TwipsToPixels(5535, this), TwipsToPixels(3840, this));

  browser_->DriveList()->setGeometry(TwipsRect(240, 240, 2415, 315, this));
  browser_->DirectoryList()->setGeometry(TwipsRect(240, 600, 2415, 1665, this));
  browser_->FileList()->setGeometry(TwipsRect(2880, 240, 2415, 2040, this));

  auto* file_name_label = new QLabel(QStringLiteral("File name:"), this);
  file_name_label->setObjectName(QStringLiteral("lblFileNameLabel"));
  file_name_label->setGeometry(TwipsRect(2040, 2400, 735, 255, this));
  FitLabelToCaption(file_name_label);
  selected_file_->setObjectName(QStringLiteral("lblSelectedFile"));
  selected_file_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  selected_file_->setTextFormat(Qt::PlainText);
  selected_file_->setGeometry(TwipsRect(2880, 2400, 2415, 255, this));

  auto* open = new QPushButton(QStringLiteral("Open"), this);
  open->setObjectName(QStringLiteral("cmdOpen"));
  open->setGeometry(TwipsRect(1320, 3120, 1215, 495, this));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("cmdCancel"));
  cancel->setGeometry(TwipsRect(3000, 3120, 1215, 495, this));

  connect(browser_, &FileBrowserWidget::FileClicked, selected_file_, &QLabel::setText);
  connect(open, &QPushButton::clicked, this, &OpenOutputDialog::Open);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Each showing lists the directory afresh, so files saved or removed since
// the last one are seen.
void OpenOutputDialog::showEvent(QShowEvent* event) {
  browser_->Refresh();
  QDialog::showEvent(event);
}

// The whole file is read before the log is touched, so a file that cannot
// be read leaves the log as it was.
void OpenOutputDialog::Open() {
  if (selected_file_->text().isEmpty()) {
    messages_.Warn(Message{kOpenOutputTitle, "A file has not been selected."});
    reject();
    return;
  }
  const std::string path = browser_->PathOf(selected_file_->text()).toStdString();
  std::variant<std::string, Message> read = ReadOutputFile(path);
  if (const Message* failure = std::get_if<Message>(&read)) {
    messages_.Warn(*failure);
    return;
  }
  try {
    log_.Replace(std::get<std::string>(read));
  } catch (const std::bad_alloc&) {
    messages_.Warn(Message{kOpenOutputTitle, "The file could not be read: " + path + " (not enough memory)"});
    return;
  }
  accept();
}

}  // namespace quarn
