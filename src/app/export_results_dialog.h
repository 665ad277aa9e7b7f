#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <memory>

#include "app/file_browser_widget.h"
#include "catalog.h"
#include "data/message.h"

namespace quarn {

// frmExportResults: writes the results of a run, as CSV files, one JSON
// document or one HTML page, to a name in the directory shown.
class ExportResultsDialog : public QDialog {
public:
  ExportResultsDialog(Messages& messages, QWidget* parent = nullptr);

  // The run the next Save writes.
  void SetRun(std::shared_ptr<const AnalysisRun> run) { run_ = std::move(run); }
  // What the last Save wrote and where, for the status line.
  const QString& Written() const { return written_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void Save();
  void ListFilesOfChosenType();

  Messages& messages_;
  std::shared_ptr<const AnalysisRun> run_;
  FileBrowserWidget* browser_;
  QLineEdit* file_name_;
  QComboBox* file_type_;
  QString written_;
};

}  // namespace quarn
