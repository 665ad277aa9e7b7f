#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QCheckBox>
#include <QRadioButton>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/export_results_dialog.h"
#include "app/file_browser_widget.h"
#include "app/output_log_widget.h"
#include "app/save_output_dialog.h"
#include "catalog.h"
#include "data/data_import.h"
#include "data/data_set.h"
#include "data/message.h"
#include "data/stop_request.h"

class QComboBox;
class QAction;
class QMenu;

namespace quarn {

// Builds the dialog of one analysis for the data set in memory, whose OK
// hands the choices to `run`.
using AnalysisDialogFactory = std::function<QDialog*(const CatalogEntry& entry, const DataSet& data, RunChoices run,
                                                     Messages& messages, QWidget* parent)>;

// frmMain: the data-file selection, the output log and the menus from which
// every other window opens. It owns the data set and the log.
class MainWindow : public QMainWindow {
public:
  explicit MainWindow(Messages& messages, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Start-up: the file pattern, the splash window for splash_wait while
  // window messages are handled, the file types, the window maximized.
  void Start(std::chrono::milliseconds splash_wait);

  // Replaces the builder of the analysis dialogs (the real dialogs by default).
  void SetAnalysisDialogFactory(AnalysisDialogFactory factory) { build_dialog_ = std::move(factory); }

  const DataSet& Data() const { return data_; }
  OutputLogWidget& Log() { return *log_; }
  // The last run of the analysis at this place of the catalog that ended
  // without a message, for the data set in memory; null before any.
  std::shared_ptr<const AnalysisRun> LastRun(std::size_t analysis) const { return last_runs_[analysis]; }

protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void BuildSelectData(QWidget* central);
  void BuildOutput(QWidget* central);
  void BuildMenus();
  void ShowSplash(std::chrono::milliseconds wait);
  void ApplyResizeRule();

  void ChooseFileType(int index);
  void ClickFile(const QString& name);
  void ImportData();
  void TellNotes(std::string_view title, const std::vector<std::string>& notes);
  Delimiter ChosenDelimiter() const;
  void DiscardAnalysisDialogs();

  void OpenOutput();
  SaveOutputDialog::Outcome SaveOutput();
  void ExportResults();
  void Exit();
  bool RunExitDialogue();
  void Cut();
  void Copy();
  void Paste();
  bool LogHasFocus() const;
  void Find();
  void FindNext();
  void NavigateDataFile();
  RunChoices RunOf(std::size_t analysis);
  void OpenAnalysisDialog(std::size_t analysis);
  void OpenGraph(std::size_t analysis, const GraphEntry& graph);
  void OpenReportCard(std::size_t analysis);
  void ListGraphWindows(QMenu* menu);
  QRect GraphPlace(QSize size, int cascade) const;
  void ImportActivatedFile(const QString& name);
  void ForgetChosenFile();

  int Twips(int twips) const;

  Messages& messages_;
  DataSet data_;
  // The full path of the file last clicked in filFile; empty before any click.
  std::string fn_;
  // 1 once the user has confirmed exit; the window closes only then.
  std::int32_t ul_ = 0;

  QGroupBox* select_data_ = nullptr;
  QGroupBox* output_ = nullptr;
  OutputLogWidget* log_ = nullptr;
  FileBrowserWidget* browser_ = nullptr;
  QComboBox* file_type_ = nullptr;
  QRadioButton* comma_ = nullptr;
  QRadioButton* tab_ = nullptr;
  QRadioButton* semicolon_ = nullptr;
  QRadioButton* whitespace_ = nullptr;
  QCheckBox* header_ = nullptr;
  QLabel* selected_file_ = nullptr;
  QLabel* current_file_ = nullptr;
  QAction* short_lines_missing_ = nullptr;
  QAction* skip_empty_lines_ = nullptr;

  AnalysisDialogFactory build_dialog_;
  // One dialog per analysis of the catalog, in catalog order; null until
  // first opened and after each import. A graph whose analysis has not run
  // yet opens the same dialog, so that its choices are the analysis's own.
  std::vector<QPointer<QDialog>> analysis_dialogs_;
  // The last run of each analysis, in catalog order; emptied by an import.
  std::vector<std::shared_ptr<const AnalysisRun>> last_runs_;
  // True while a graph's command has the dialog open: its OK computes the
  // run for the graph and writes no report.
  bool drawing_graph_ = false;
  // Set by the Cancel of the progress dialog of an import or a run; lives as
  // long as the window, since the runs it kept name it in their requests.
  StopRequest stop_;
  QPointer<SaveOutputDialog> save_dialog_;
  // The last run of any analysis that ended without a message, for File >
  // Export Results; null before any and after each import.
  std::shared_ptr<const AnalysisRun> last_run_;
  QAction* export_results_ = nullptr;
  QPointer<ExportResultsDialog> export_dialog_;
  QPointer<QDialog> open_dialog_;
  // The text Find last looked for.
  QString last_search_;
};

}  // namespace quarn
