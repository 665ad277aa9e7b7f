#pragma once

#include <QDialog>
#include <QLineEdit>

#include "app/file_browser_widget.h"
#include "app/output_log_widget.h"
#include "data/message.h"

namespace quarn {

// frmSaveOutput: writes the output log to a ".txt" file in the directory shown.
class SaveOutputDialog : public QDialog {
public:
  // How the last showing of the dialog ended.
  enum class Outcome { Saved, NoName, Cancelled };

  SaveOutputDialog(const OutputLogWidget& log, Messages& messages, QWidget* parent = nullptr);

  Outcome LastOutcome() const { return outcome_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void Save();
  void Cancel();

  const OutputLogWidget& log_;
  Messages& messages_;
  FileBrowserWidget* browser_;
  QLineEdit* saved_file_name_;
  Outcome outcome_ = Outcome::Cancelled;
};

}  // namespace quarn
