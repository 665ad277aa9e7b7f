#pragma once

#include <QDialog>
#include <QLabel>

#include "app/file_browser_widget.h"
#include "app/output_log_widget.h"
#include "data/message.h"

namespace quarn {

// frmOpenOutput: replaces the output log with the lines of a text file.
class OpenOutputDialog : public QDialog {
public:
  OpenOutputDialog(OutputLogWidget& log, Messages& messages, QWidget* parent = nullptr);

protected:
  void showEvent(QShowEvent* event) override;

private:
  void Open();

  OutputLogWidget& log_;
  Messages& messages_;
  FileBrowserWidget* browser_;
  QLabel* selected_file_;
};

}  // namespace quarn
