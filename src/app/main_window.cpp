#include "app/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QButtonGroup>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <string>
#include <variant>

#include "analysis/analysis_dialog.h"
#include "analysis/check_list_widget.h"
#include "data/data_notes.h"
#include "data/parallel_chunks.h"
#include "app/fitted_dialog.h"
#include "app/help_menu_widget.h"
#include "app/menu_mnemonics_widget.h"
#include "app/modal_dialog.h"
#include "app/open_output_dialog.h"
#include "app/splash_window.h"
#include "app/work_progress_dialog.h"
#include "data/navigate_dialog.h"
#include "data/output_file.h"
#include "data/twips_widget.h"
#include "descriptive/variables_dialog.h"
#include "graphs/graph_window.h"
#include "graphs/report_card_window.h"

namespace quarn {

namespace {

constexpr int kDesignWidth = 11880;
constexpr int kDesignHeight = 8610;
constexpr int kMinimumHeight = 7000;
constexpr int kMinimumFrameWidth = 9000;
constexpr double kCaptionPointSize = 8.25;
constexpr const char* kAnalysisNotesTitle = "Analysis Notes";
constexpr int kGraphCascadeStep = 32;
constexpr int kGraphCascadeSteps = 8;
// A graph shorter than this shows too few rows to be read.
constexpr int kGraphHeightAtLeast = 320;

// The appends of a run on a worker thread, each kept as it came, to be made
// on the log in the same pieces and order once the run has ended.
class RecordedAppends : public OutputSink {
public:
  void Append(std::string_view text) override { pieces_.emplace_back(text); }
  void AppendTo(OutputSink& sink) const {
    for (const std::string& piece : pieces_) sink.Append(piece);
  }

private:
  std::vector<std::string> pieces_;
};

// The dialog of an analysis of the catalog.
QDialog* BuildCatalogDialog(const CatalogEntry& entry, const DataSet& data, RunChoices run, Messages& messages,
                            QWidget* parent) {
  QDialog* dialog = nullptr;
  if (entry.dialog == DialogKind::Variables) {
    dialog = new VariablesDialog(DialogFeaturesOf(entry), data.VariableCount(), std::move(run), messages, parent,
                                 data.VariableNames());
  } else {
    dialog = new AnalysisDialog(DialogFeaturesOf(entry), data.VariableCount(), std::move(run), messages, parent,
                                data.VariableNames());
  }
  ShowVariableLabels(dialog, data.VariableLabels());
  return dialog;
}

// The file types of the data files the import reads, the first chosen at
// start, and one that lists every file.
struct FileType {
  const char* caption;
  const char* pattern;
};
constexpr FileType kFileTypes[] = {
    {"Text (*.txt)", "*.txt"},
    {"Data (*.dat)", "*.dat"},
    {"CSV (*.csv)", "*.csv"},
    {"SPSS (*.sav)", "*.sav"},
    {"SPSS compressed (*.zsav)", "*.zsav"},
    {"SPSS portable (*.por)", "*.por"},
    {"Stata (*.dta)", "*.dta"},
    {"SAS (*.sas7bdat)", "*.sas7bdat"},
    {"SAS transport (*.xpt)", "*.xpt"},
    {"All files (*)", "*"},
};

// "Specify file extension (*.txt, *.dat, ... or *.xpt)": the extensions of
// every type but the one of all files.
QString FileTypesTooltip() {
  QStringList extensions;
  for (const FileType& type : kFileTypes) {
    if (std::string_view(type.pattern) != "*") extensions.append(QString::fromLatin1(type.pattern));
  }
  const QString last = extensions.takeLast();
  return QStringLiteral("Specify file extension (%1 or %2)").arg(extensions.join(QStringLiteral(", ")), last);
}

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

template <typename Widget>
Widget* Placed(Widget* widget, const char* name, int left, int top, int width, int height,
               const char* tooltip = nullptr) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(TwipsRect(left, top, width, height, widget));
  if (tooltip != nullptr) widget->setToolTip(QString::fromLatin1(tooltip));
  return widget;
}

// A label that shows a file's name: plain text, as the name is.
QLabel* BorderedLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// Only the caption of a frame is bold; its controls keep the window's font.
void MakeCaptionBold(QGroupBox* frame) {
  QFont normal = frame->font();
  normal.setBold(false);
  QFont bold = normal;
  bold.setPointSizeF(kCaptionPointSize);
  bold.setBold(true);
  frame->setFont(bold);
  for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    QFont own = child->font();
    own.setBold(false);
    child->setFont(child->testAttribute(Qt::WA_SetFont) ? own : normal);
  }
}

QAction* AddCommand(QMenu* menu, std::string_view name, std::string_view caption, QKeySequence keys = {}) {
  QAction* action = menu->addAction(Text(caption));
  action->setObjectName(Text(name));
  action->setShortcut(keys);
  return action;
}

QMenu* AddMenu(QWidget* parent_menu, std::string_view name, std::string_view caption) {
  auto* menu = new QMenu(Text(caption), parent_menu);
  menu->setObjectName(Text(name));
  return menu;
}

// The open graph windows, in the order they were opened: windows of their
// own, which no window owns.
QList<GraphWindow*> OpenGraphWindows() {
  QList<GraphWindow*> graphs;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* graph = qobject_cast<GraphWindow*>(window); graph != nullptr && !graph->isHidden()) graphs.append(graph);
  }
  std::sort(graphs.begin(), graphs.end(),
            [](const GraphWindow* a, const GraphWindow* b) { return a->OpeningNumber() < b->OpeningNumber(); });
  return graphs;
}

void CloseGraphWindows() {
  for (GraphWindow* graph : OpenGraphWindows()) graph->close();
}

// The choices that read a data file otherwise, as the import's notes name them.
const ImportChoiceNames kImportChoiceNames{"Data, \"Cells missing at the end of a line are missing\"",
                                          "Data, \"Skip empty lines\"", "\"Whitespace Delimited\""};

}  // namespace

MainWindow::MainWindow(Messages& messages, QWidget* parent)
    : QMainWindow(parent),
      messages_(messages),
      build_dialog_(BuildCatalogDialog),
      analysis_dialogs_(Catalog().size()),
      last_runs_(Catalog().size()) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("QUARN 5.0"));
  auto* central = new QWidget(this);
  setCentralWidget(central);
  BuildSelectData(central);
  BuildOutput(central);
  BuildMenus();
  // Tells what a command did outside the log, such as where an export went.
  statusBar()->setObjectName(QStringLiteral("staStatus"));
  resize(Twips(kDesignWidth), Twips(kDesignHeight));
}

// The graphs go with the window whose messages they show.
MainWindow::~MainWindow() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (qobject_cast<GraphWindow*>(window) != nullptr) delete window;
  }
}

int MainWindow::Twips(int twips) const { return TwipsToPixels(twips, this); }

void MainWindow::BuildSelectData(QWidget* central) {
  select_data_ = Placed(new QGroupBox(QStringLiteral("Select Data"), central), "fraSelectData", 120, 0, 10695, 2295);

  auto* delimiters = Placed(new QGroupBox(QStringLiteral("Type of Delimiter"), select_data_), "fraTypeOfDelimiter",
                            240, 360, 1815, 1695, "Specify the delimiter used");
  auto* space = Placed(new QRadioButton(QStringLiteral("Space Delimited"), delimiters), "optSpace", 120, 240, 1650, 375);
  comma_ = Placed(new QRadioButton(QStringLiteral("Comma Delimited"), delimiters), "optComma", 120, 720, 1650, 375);
  tab_ = Placed(new QRadioButton(QStringLiteral("Tab Delimited"), delimiters), "optTab", 120, 1200, 1650, 375);
  space->setChecked(true);
  // Above the file controls, beside the delimiter frame: a fourth delimiter,
  // one group with the three in the frame, and the line of names; the fifth
  // delimiter in the one free place left, below the file list.
  semicolon_ = Placed(new QRadioButton(QStringLiteral("Semicolon Delimited"), select_data_), "optSemicolon", 2280, 285,
                      1900, 195, "Semicolons between the values; a decimal comma is read in numbers");
  whitespace_ = Placed(new QRadioButton(QStringLiteral("Whitespace Delimited"), select_data_), "optWhitespace", 4920,
                       1965, 2295, 195, "Runs of blanks and tabs between the values, as in columns aligned by blanks");
  auto* delimiter_choice = new QButtonGroup(select_data_);
  for (QRadioButton* option : {space, comma_, tab_, semicolon_, whitespace_}) delimiter_choice->addButton(option);
  header_ = Placed(new QCheckBox(QStringLiteral("First line holds variable names"), select_data_), "chkHeader", 4300,
                   285, 3100, 195, "The first line of the file names the variables");

  browser_ = new FileBrowserWidget(select_data_);
  Placed(browser_->DriveList(), "drvDrive", 2280, 480, 2415, 315, "Specify drive of file");
  Placed(browser_->DirectoryList(), "dirDirectory", 2280, 840, 2415, 1215, "Specify directory of file");
  file_type_ = Placed(new QComboBox(select_data_), "cmbFileType", 4920, 480, 2295, 315);
  file_type_->setToolTip(FileTypesTooltip());
  file_type_->setPlaceholderText(QStringLiteral("File type"));
  Placed(browser_->FileList(), "filFile", 4920, 840, 2295, 1065, "Specify file");

  Placed(new QLabel(QStringLiteral("Selected File:"), select_data_), "lblSelectedFileLabel", 7440, 360, 1332, 240);
  selected_file_ = Placed(BorderedLabel(select_data_), "lblSelectedFile", 7440, 600, 2055, 255,
                          "The file selected for import");
  Placed(new QLabel(QStringLiteral("File Currently in Processor:"), select_data_), "lblCurrentFileLabel", 7440, 960,
         2055, 255);
  current_file_ = Placed(BorderedLabel(select_data_), "lblCurrentFile", 7440, 1200, 2055, 255,
                         "File currently contained in QUARN processor");
  auto* import = Placed(new QPushButton(QStringLiteral("Import Selected Data File"), select_data_), "cmdImportData",
                        7440, 1560, 2055, 495, "Click to import selected file");
  MakeCaptionBold(select_data_);

  connect(file_type_, &QComboBox::currentIndexChanged, this, &MainWindow::ChooseFileType);
  connect(browser_, &FileBrowserWidget::FileClicked, this, &MainWindow::ClickFile);
  connect(browser_, &FileBrowserWidget::FileActivated, this, &MainWindow::ImportActivatedFile);
  connect(browser_, &FileBrowserWidget::ChosenFileGone, this, &MainWindow::ForgetChosenFile);
  connect(import, &QPushButton::clicked, this, &MainWindow::ImportData);
}

void MainWindow::BuildOutput(QWidget* central) {
  output_ = Placed(new QGroupBox(QStringLiteral("Output"), central), "fraOutput", 120, 4320, 9375, 3735);
  log_ = new OutputLogWidget(output_);
  log_->setGeometry(TwipsRect(480, 720, 7095, 2295, this));
  MakeCaptionBold(output_);
}

void MainWindow::BuildMenus() {
  QMenu* file = AddMenu(this, "mnuFile", "File");
  QAction* open_output = AddCommand(file, "mnuOpenOutput", "Open Output", QKeySequence(Qt::CTRL | Qt::Key_O));
  connect(open_output, &QAction::triggered, this, &MainWindow::OpenOutput);
  QAction* save_output = AddCommand(file, "mnuSaveOutput", "Save Output", QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(save_output, &QAction::triggered, this, [this] { SaveOutput(); });
  export_results_ = AddCommand(file, "mnuExportResults", "Export Results...", QKeySequence(Qt::CTRL | Qt::Key_E));
  export_results_->setEnabled(false);
  connect(export_results_, &QAction::triggered, this, &MainWindow::ExportResults);
  connect(AddCommand(file, "mnuExit", "Exit", QKeySequence(Qt::CTRL | Qt::Key_Q)), &QAction::triggered, this,
          &MainWindow::Exit);

  // Undo, Redo, Select All and Find act on the log wherever the focus is;
  // in the log its own keys do the same.
  QMenu* edit = AddMenu(this, "mnuEdit", "Edit");
  QAction* undo = AddCommand(edit, "mnuUndo", "Undo", QKeySequence::Undo);
  QAction* redo = AddCommand(edit, "mnuRedo", "Redo", QKeySequence::Redo);
  for (QAction* action : {undo, redo}) action->setEnabled(false);
  connect(undo, &QAction::triggered, log_, &QPlainTextEdit::undo);
  connect(redo, &QAction::triggered, log_, &QPlainTextEdit::redo);
  connect(log_, &QPlainTextEdit::undoAvailable, undo, &QAction::setEnabled);
  connect(log_, &QPlainTextEdit::redoAvailable, redo, &QAction::setEnabled);
  edit->addSeparator()->setObjectName(QStringLiteral("mnuEditSub1"));
  connect(AddCommand(edit, "mnuCut", "Cut"), &QAction::triggered, this, &MainWindow::Cut);
  connect(AddCommand(edit, "mnuCopy", "Copy"), &QAction::triggered, this, &MainWindow::Copy);
  connect(AddCommand(edit, "mnuPaste", "Paste"), &QAction::triggered, this, &MainWindow::Paste);
  connect(AddCommand(edit, "mnuSelectAll", "Select All", QKeySequence::SelectAll), &QAction::triggered, this, [this] {
    log_->setFocus();
    log_->selectAll();
  });
  edit->addSeparator()->setObjectName(QStringLiteral("mnuEditSub2"));
  connect(AddCommand(edit, "mnuFind", "Find...", QKeySequence::Find), &QAction::triggered, this, &MainWindow::Find);
  connect(AddCommand(edit, "mnuFindNext", "Find Next", QKeySequence::FindNext), &QAction::triggered, this,
          &MainWindow::FindNext);
  edit->addSeparator()->setObjectName(QStringLiteral("mnuEditSub3"));
  connect(AddCommand(edit, "mnuClearOutput", "Clear Output"), &QAction::triggered, log_, &QPlainTextEdit::clear);

  QMenu* data = AddMenu(this, "mnuData", "Data");
  connect(AddCommand(data, "mnuNavigateDataFile", "Navigate Data File"), &QAction::triggered, this,
          &MainWindow::NavigateDataFile);
  // Two readings of a data file that differ from the rules, never chosen
  // by default; the window has no free place for two more check boxes, so
  // they are checkable commands of the Data menu, read by the next import.
  data->addSeparator()->setObjectName(QStringLiteral("mnuDataSub1"));
  short_lines_missing_ = AddCommand(data, "mnuShortLinesMissing", "Cells missing at the end of a line are missing");
  short_lines_missing_->setCheckable(true);
  skip_empty_lines_ = AddCommand(data, "mnuSkipEmptyLines", "Skip empty lines");
  skip_empty_lines_->setCheckable(true);

  // The Analyses and Graphs menus list the catalog: the analyses outside
  // every submenu first, then a separator and the submenus; in Graphs one
  // submenu per kind of graph.
  const std::vector<CatalogEntry>& catalog = Catalog();
  QMenu* analyses = AddMenu(this, "mnuAnalyses", "Analyses");
  const auto add_analyses_of = [this, &catalog](QMenu* menu, std::string_view submenu) {
    for (std::size_t analysis = 0; analysis < catalog.size(); ++analysis) {
      const CatalogEntry& entry = catalog[analysis];
      if (entry.submenu != submenu) continue;
      connect(AddCommand(menu, entry.command_name, entry.command_caption), &QAction::triggered, this,
              [this, analysis] { OpenAnalysisDialog(analysis); });
    }
  };
  add_analyses_of(analyses, "");
  analyses->addSeparator()->setObjectName(QStringLiteral("mnuAnalysesSub1"));
  for (const Submenu& submenu : AnalysisSubmenus()) {
    QMenu* menu = AddMenu(analyses, submenu.name, submenu.caption);
    add_analyses_of(menu, submenu.name);
    analyses->addMenu(menu);
  }

  QMenu* graphs = AddMenu(this, "mnuGraphs", "Graphs");
  for (const Submenu& submenu : GraphSubmenus()) {
    QMenu* menu = AddMenu(graphs, submenu.name, submenu.caption);
    for (std::size_t analysis = 0; analysis < catalog.size(); ++analysis) {
      for (const GraphEntry& graph : catalog[analysis].graphs) {
        if (graph.kind != submenu.kind) continue;
        connect(AddCommand(menu, graph.command_name, graph.caption), &QAction::triggered, this,
                [this, analysis, &graph] { OpenGraph(analysis, graph); });
      }
    }
    graphs->addMenu(menu);
  }
  // The report cards follow the kinds of graph, after a separator.
  bool cards_begun = false;
  for (std::size_t analysis = 0; analysis < catalog.size(); ++analysis) {
    const std::optional<ReportCardEntry>& card = catalog[analysis].report_card;
    if (!card) continue;
    if (!cards_begun) graphs->addSeparator()->setObjectName(QStringLiteral("mnuGraphsSub1"));
    cards_begun = true;
    connect(AddCommand(graphs, card->command_name, card->caption), &QAction::triggered, this,
            [this, analysis] { OpenReportCard(analysis); });
  }

  QMenu* windows = AddMenu(this, "mnuWindow", "Window");
  connect(windows, &QMenu::aboutToShow, this, [this, windows] { ListGraphWindows(windows); });

  // Each menu opens with Alt and the underlined first letter of its caption,
  // and F10 opens the first, as on other desktops.
  for (QMenu* menu : {file, edit, data, analyses, graphs, windows}) {
    menu->setTitle(QStringLiteral("&") + menu->title());
    menuBar()->addMenu(menu);
  }
  AddHelpMenu(*this);
  for (QAction* menu : menuBar()->actions()) GiveMnemonics(menu->menu());
  auto* open_menus = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(open_menus, &QShortcut::activated, this, [this, file] {
    menuBar()->setActiveAction(file->menuAction());
  });
}

void MainWindow::Start(std::chrono::milliseconds splash_wait) {
  browser_->SetPattern(QStringLiteral("*.txt"));
  ShowSplash(splash_wait);
  for (const FileType& type : kFileTypes) {
    file_type_->addItem(QString::fromLatin1(type.caption), QString::fromLatin1(type.pattern));
  }
  file_type_->setCurrentIndex(0);
  showMaximized();
  ApplyResizeRule();
}

// The splash stays up for the whole wait even when it is closed early; the
// window messages handled meanwhile let it paint and take a key or a click.
void MainWindow::ShowSplash(std::chrono::milliseconds wait) {
  QPointer<SplashWindow> splash = new SplashWindow;
  splash->show();
  splash->activateWindow();
  QElapsedTimer shown;
  shown.start();
  for (qint64 left = wait.count(); left > 0; left = wait.count() - shown.elapsed()) {
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(left), &loop, &QEventLoop::quit);
    loop.exec();
  }
  if (!splash.isNull()) splash->close();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  ApplyResizeRule();
}

// Sizes in twips; the window's size is its outer size. The frames never get
// narrower than 9000 twips, even when that takes them past the window's edge.
void MainWindow::ApplyResizeRule() {
  if (isMinimized()) return;
  const int dpi = logicalDpiX();
  const int window_width = frameGeometry().width() * 1440 / dpi;
  const int window_height = frameGeometry().height() * 1440 / dpi;
  if (window_height < kMinimumHeight && !isMaximized() && !isFullScreen()) {
    const int shortfall = (kMinimumHeight * dpi + 1439) / 1440 - frameGeometry().height();
    resize(width(), height() + shortfall);
    return;
  }
  const int select_top = 100;
  const int select_left = 100;
  const int select_width = std::max(window_width - 100 - 200, kMinimumFrameWidth);
  const int select_height = 2220;
  select_data_->setGeometry(TwipsRect(select_left, select_top, select_width, select_height, this));

  const int output_top = select_height + select_top + 100;
  const int output_height = window_height - output_top - 1200;
  output_->setGeometry(TwipsRect(select_left, output_top, select_width, output_height, this));

  const int log_left = select_left + 100;
  const int log_top = 300;
  const int log_width = select_width - select_left - 200;
  const int log_height = output_height - 300;
  log_->setGeometry(TwipsRect(log_left, log_top, log_width, log_height, this));
}

void MainWindow::ChooseFileType(int index) {
  const QString pattern = file_type_->itemData(index).toString();
  browser_->SetPattern(pattern.isEmpty() ? QString::fromLatin1(kFileTypes[0].pattern) : pattern);
}

void MainWindow::ClickFile(const QString& name) {
  fn_ = browser_->PathOf(name).toStdString();
  selected_file_->setText(name);
}

// A double-click or Enter on a data file imports it, as the button does.
void MainWindow::ImportActivatedFile(const QString& name) {
  ClickFile(name);
  ImportData();
}

// Once the list no longer shows the chosen file (another file type, another
// folder), the Selected File box names none, and Import reads no file the
// list does not show.
void MainWindow::ForgetChosenFile() {
  fn_.clear();
  selected_file_->clear();
}

Delimiter MainWindow::ChosenDelimiter() const {
  if (comma_->isChecked()) return Delimiter::Comma;
  if (tab_->isChecked()) return Delimiter::Tab;
  if (semicolon_->isChecked()) return Delimiter::Semicolon;
  if (whitespace_->isChecked()) return Delimiter::Whitespace;
  return Delimiter::Space;
}

// All or nothing: a refused or cancelled import leaves the data set, the
// label, the log and the dialogs as they were; a cancelled one says nothing.
// Without a clicked file the data set is only emptied. The file is read on a
// worker thread, so that the windows keep repainting through a long import;
// everything else happens here.
void MainWindow::ImportData() {
  if (fn_.empty()) {
    data_ = DataSet();
    return;
  }
  const std::string path = fn_;
  const Delimiter delimiter = ChosenDelimiter();
  ImportOptions on_all_cores;
  on_all_cores.threads = ThreadCount(std::nullopt);
  on_all_cores.header = header_->isChecked();
  on_all_cores.header_hint = kHeaderCheckBoxHint;
  on_all_cores.short_lines_missing = short_lines_missing_->isChecked();
  on_all_cores.skip_empty_lines = skip_empty_lines_->isChecked();
  on_all_cores.stop = &stop_;
  std::variant<DataSet, Message> imported;
  try {
    BusyPointer busy;
    imported = ComputeOffUiThread(
        this, QStringLiteral("Importing data file..."),
        [&path, delimiter, on_all_cores] { return ImportDataFile(path, delimiter, on_all_cores); }, &stop_);
  } catch (const WorkStopped&) {
    return;
  }
  if (const Message* refusal = std::get_if<Message>(&imported)) {
    messages_.Warn(*refusal);
    return;
  }
  data_ = std::move(std::get<DataSet>(imported));
  current_file_->setText(QFileInfo(QString::fromStdString(fn_)).fileName());
  log_->Append(ImportReport(fn_, data_));
  DiscardAnalysisDialogs();
  for (GraphWindow* graph : OpenGraphWindows()) graph->MarkOutOfDate();
  TellNotes(kDataEditorTitle, ImportNotes(data_, on_all_cores.short_lines_missing, kImportChoiceNames));
}

// What an import or an analysis found that is likely a mistake, in one box
// after it.
void MainWindow::TellNotes(std::string_view title, const std::vector<std::string>& notes) {
  if (notes.empty()) return;
  std::string text;
  for (const std::string& note : notes) text += (text.empty() ? "" : "\n\n") + note;
  messages_.Warn(Message{std::string(title), text});
}

// The dialogs list the variables of the data set they were built for; the
// next opening builds them for the new one.
void MainWindow::DiscardAnalysisDialogs() {
  for (QPointer<QDialog>& dialog : analysis_dialogs_) delete dialog.data();
  for (std::shared_ptr<const AnalysisRun>& run : last_runs_) run.reset();
  last_run_.reset();
  export_results_->setEnabled(false);
}

void MainWindow::OpenOutput() {
  if (open_dialog_.isNull()) open_dialog_ = new OpenOutputDialog(*log_, messages_, this);
  PlaceOverWindow(open_dialog_, this);
  RunModalDialog(open_dialog_);
}

SaveOutputDialog::Outcome MainWindow::SaveOutput() {
  if (save_dialog_.isNull()) save_dialog_ = new SaveOutputDialog(*log_, messages_, this);
  PlaceOverWindow(save_dialog_, this);
  RunModalDialog(save_dialog_);
  return save_dialog_.isNull() ? SaveOutputDialog::Outcome::Cancelled : save_dialog_->LastOutcome();
}

void MainWindow::ExportResults() {
  if (!last_run_) return;
  if (export_dialog_.isNull()) export_dialog_ = new ExportResultsDialog(messages_, this);
  export_dialog_->SetRun(last_run_);
  PlaceOverWindow(export_dialog_, this);
  if (RunModalDialog(export_dialog_) == QDialog::Accepted && !export_dialog_.isNull()) {
    statusBar()->showMessage(export_dialog_->Written());
  }
}

void MainWindow::Exit() {
  if (RunExitDialogue()) close();
}

// Asks to exit, then offers to save. Sets UL when the program may end: after
// a save, a No, or a cancelled Save Output dialog, but not when the save was
// refused for want of a name.
bool MainWindow::RunExitDialogue() {
  if (messages_.Ask(Message{"QUARN", "Do you want to exit QUARN?"}) != Answer::Yes) return false;
  switch (messages_.Ask(Message{kSaveOutputTitle, "Do you want to save the contents of the output?"})) {
    case Answer::Yes:
      if (SaveOutput() == SaveOutputDialog::Outcome::NoName) return false;
      break;
    case Answer::No:
      break;
    case Answer::Cancel:
      return false;
  }
  ul_ = 1;
  return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (ul_ == 1 || RunExitDialogue()) {
    CloseGraphWindows();
    event->accept();
  } else {
    event->ignore();
  }
}

bool MainWindow::LogHasFocus() const { return focusWidget() == log_; }

void MainWindow::Cut() {
  QApplication::clipboard()->clear();
  if (!LogHasFocus()) return;
  QApplication::clipboard()->setText(log_->SelectedText());
  log_->textCursor().removeSelectedText();
}

void MainWindow::Copy() {
  QApplication::clipboard()->clear();
  if (!LogHasFocus()) return;
  QApplication::clipboard()->setText(log_->SelectedText());
}

void MainWindow::Paste() {
  if (!LogHasFocus()) return;
  log_->insertPlainText(QApplication::clipboard()->text());
}

// Asks for the text to find, then looks for it as Find Next does.
void MainWindow::Find() {
  QInputDialog dialog(this);
  dialog.setObjectName(QStringLiteral("frmFind"));
  dialog.setWindowTitle(QStringLiteral("Find"));
  dialog.setLabelText(QStringLiteral("Find in the output:"));
  dialog.setTextValue(last_search_);
  PlaceOverWindow(&dialog, this);
  if (dialog.exec() != QDialog::Accepted || dialog.textValue().isEmpty()) return;
  last_search_ = dialog.textValue();
  FindNext();
}

// Selects the next place of the text after the caret, going on from the
// start of the log after its end; the status line says when there is none.
void MainWindow::FindNext() {
  if (last_search_.isEmpty()) {
    Find();
    return;
  }
  log_->setFocus();
  if (log_->find(last_search_)) return;
  const QTextCursor before = log_->textCursor();
  log_->moveCursor(QTextCursor::Start);
  if (log_->find(last_search_)) return;
  log_->setTextCursor(before);
  statusBar()->showMessage(QStringLiteral("\"%1\" is not in the output.").arg(last_search_));
}

void MainWindow::NavigateDataFile() {
  QPointer<QDialog> navigate = new NavigateDialog(data_, this);
  PlaceOverWindow(navigate, this);
  RunModalDialog(navigate);
  delete navigate.data();
}

// What OK of an analysis's dialog runs: the analysis on all cores, off the
// window thread so that the windows keep repainting, with its report
// appended to the log here on the window thread, in the pieces the run made.
// While a graph's command has the dialog open the run writes no report. A
// run that ends without a message is kept as the analysis's last run. A run
// cancelled from its progress dialog appends nothing and keeps the last run
// as it was; its dialog closes without a message, its choices kept.
RunChoices MainWindow::RunOf(std::size_t analysis) {
  return [this, analysis](const AnalysisChoices& choices) -> std::optional<Message> {
    const CatalogEntry& entry = Catalog()[analysis];
    AnalysisChoices on_all_cores = choices;
    on_all_cores.threads = ThreadCount(std::nullopt);
    on_all_cores.stop = &stop_;
    const bool report = !drawing_graph_;
    const std::string data_file = current_file_->text().toStdString();
    RecordedAppends appends;
    AnalysisOutcome outcome;
    try {
      outcome = ComputeOffUiThread(this, QStringLiteral("Running analysis..."), [&] {
        return report ? RunAndReport(entry, data_, on_all_cores, appends, data_file)
                      : ComputeAnalysis(entry, data_, on_all_cores, data_file);
      }, &stop_);
    } catch (const WorkStopped&) {
      return std::nullopt;
    } catch (...) {
      // What a failed run had appended stays in the log, as it would had it
      // been written there directly.
      appends.AppendTo(*log_);
      throw;
    }
    appends.AppendTo(*log_);
    if (!outcome.Stopped) {
      last_runs_[analysis] = outcome.Run;
      last_run_ = outcome.Run;
      export_results_->setEnabled(true);
      TellNotes(kAnalysisNotesTitle, outcome.Notes);
    }
    return outcome.Stopped;
  };
}

void MainWindow::OpenAnalysisDialog(std::size_t analysis) {
  QPointer<QDialog>& dialog = analysis_dialogs_[analysis];
  if (dialog.isNull()) dialog = build_dialog_(Catalog()[analysis], data_, RunOf(analysis), messages_, this);
  PlaceOverWindow(dialog, this);
  RunModalDialog(dialog);
}

// A graph is drawn from the last run of its analysis. Before the analysis
// has run, its dialog opens with the analysis's own choices, and its OK
// computes the run without writing a report; the log is left as it was. The
// graph opens in a window of its own that does not block this one and is
// deleted when closed; several may be open at once.
void MainWindow::OpenGraph(std::size_t analysis, const GraphEntry& graph) {
  if (!last_runs_[analysis]) {
    drawing_graph_ = true;
    OpenAnalysisDialog(analysis);
    drawing_graph_ = false;
    if (!last_runs_[analysis]) return;
  }
  const qsizetype open_graphs = OpenGraphWindows().size();
  auto* window = new GraphWindow(ItemPlotsOf(graph, *last_runs_[analysis]), messages_);
  window->setGeometry(GraphPlace(window->size(), static_cast<int>(open_graphs % kGraphCascadeSteps)));
  window->show();
  window->raise();
  window->activateWindow();
}

// The report card is made from the last run of its analysis, computed first
// as for a graph where the analysis has not run; it opens in a window of its
// own, over this one.
void MainWindow::OpenReportCard(std::size_t analysis) {
  if (!last_runs_[analysis]) {
    drawing_graph_ = true;
    OpenAnalysisDialog(analysis);
    drawing_graph_ = false;
    if (!last_runs_[analysis]) return;
  }
  auto* window = new ReportCardWindow(Catalog()[analysis].report_card->card(*last_runs_[analysis]), this);
  window->setGeometry(GraphPlace(window->size(), 0));
  window->show();
  window->activateWindow();
}

// Graphs cascade below the import controls, so that the next file can be
// chosen and imported while they are open, and shrink to the screen's free
// area below them; where that leaves too little room they start at the top.
QRect MainWindow::GraphPlace(QSize size, int cascade) const {
  const QScreen* on = screen();
  const QRect free_area = on != nullptr ? on->availableGeometry() : QRect();
  const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                       frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
  const QPoint step(kGraphCascadeStep * cascade, kGraphCascadeStep * cascade);
  QPoint top_left = QPoint(geometry().left(), select_data_->mapToGlobal(QPoint(0, select_data_->height())).y()) +
                    QPoint(kGraphCascadeStep, frame.top()) + step;
  if (free_area.isEmpty()) return QRect(top_left, size);
  const QRect room = free_area.marginsRemoved(frame);
  if (room.bottom() - top_left.y() < kGraphHeightAtLeast) top_left.setY(room.top() + step.y());
  top_left.setX(std::min(top_left.x(), std::max(room.left(), room.right() + 1 - size.width())));
  const QSize fitted(std::min(size.width(), room.right() + 1 - top_left.x()),
                     std::min(size.height(), room.bottom() + 1 - top_left.y()));
  return QRect(top_left, fitted);
}

// The Window menu closes every graph, and lists the open graphs by their
// titles; choosing one brings it to the front.
void MainWindow::ListGraphWindows(QMenu* menu) {
  menu->clear();
  const QList<GraphWindow*> graphs = OpenGraphWindows();
  QAction* close_all = menu->addAction(QStringLiteral("Close &All Graphs"));
  close_all->setObjectName(QStringLiteral("mnuCloseAllGraphs"));
  close_all->setEnabled(!graphs.isEmpty());
  connect(close_all, &QAction::triggered, this, [] { CloseGraphWindows(); });
  menu->addSeparator()->setObjectName(QStringLiteral("mnuWindowSub1"));
  if (graphs.isEmpty()) {
    menu->addAction(QStringLiteral("No graph is open"))->setEnabled(false);
    return;
  }
  for (GraphWindow* graph : graphs) {
    // A menu entry's "&" marks its shortcut; a title's own "&" is doubled to
    // show as written.
    QAction* action = menu->addAction(QString(graph->windowTitle()).replace(QLatin1Char('&'), QStringLiteral("&&")));
    action->setObjectName(QStringLiteral("mnuWindowGraph"));
    connect(action, &QAction::triggered, graph, [graph] {
      graph->show();
      graph->raise();
      graph->activateWindow();
    });
  }
}

}  // namespace quarn
