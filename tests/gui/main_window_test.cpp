#include <fstream>

#include <QAbstractButton>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QTextBlock>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <memory>

#include "analysis/analysis_dialog.h"
#include "data/navigate_dialog.h"
#include "data/twips_widget.h"
#include "app/main_window.h"
#include "app/splash_window.h"
#include "gui_test_support.h"

using quarn::Answer;
using quarn::MainWindow;
using quarn::testing::Child;
using quarn::testing::ClickItemNamed;
using quarn::testing::ScriptedMessages;
using quarn::testing::WhenModalShows;

namespace {

// The main window after start-up, in a folder holding copies of the small
// data files and a subfolder.
struct Started {
  explicit Started() : window(messages) {
    quarn::testing::ShowStarted(window);
  }
  ScriptedMessages messages;
  MainWindow window;
};

QStringList Entries(QListWidget* list) {
  QStringList texts;
  for (int row = 0; row < list->count(); ++row) texts.append(list->item(row)->text());
  return texts;
}

QAction* Command(QWidget* window, const char* name) { return Child<QAction>(window, name); }

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void ControlsHaveTheirNamesCaptionsTooltipsAndPlaces();
  void StartsWithItsDefaults();
  void FileTypeChoosesThePatternOfTheFileList();
  void FileListShowsFilesAddedAndRemovedMeanwhile();
  void MenuTreeHasEveryCommandInOrder();
  void AnalysisCommandsOpenTheirDialogs();

  void ImportReadsTheClickedFileAndReportsIt();
  void ImportReadsNamesSemicolonsAndWordsAndTellsItsNotes();
  void WhitespaceDelimitedReadsValuesAlignedByBlanks();
  void RefusedImportLeavesEverythingAsItWas();
  void ImportReadsTheFileLastClickedAfterMovingToAnotherDirectory();
  void ImportBeforeAnyClickWritesNothing();
  void DataMenuChoosesTheReadingOfShortAndEmptyLines();
  void EnterImportsAndAnotherFileTypeForgetsTheChosenFile();
  void AnalysisDialogIsKeptWhenHiddenAndRebuiltAfterCloseBoxOrImport();

  void AppendContinuesTheLastLineAndPutsTheCaretAtTheStart();
  void AppendShowsTheNewTextFromItsFirstLine();
  void LogFontIsLiberationMonoWhereInstalled();
  void TypedLettersFindAFolderOrAFile();
  void DialogsOpenWhereTheyOpenedBefore();
  void CopyAndCutWorkOnlyWhileTheLogHasTheFocusButAlwaysClearTheClipboard();
  void PasteWorksOnlyWhileTheLogHasTheFocus();
  void ClearOutputEmptiesTheLog();
  void MenusHaveMnemonicsAndTheCommonShortcuts();
  void TabLeavesTheLogAndUndoTakesBackTheUsersEdits();
  void FindSelectsTheNextPlaceAndGoesOnFromTheStart();

  void ExitDialogue_data();
  void ExitDialogue();
  void ExitAfterSavingWritesTheLog();

  void ResizeRulePlacesTheFramesAndTheLog();
  void ResizeRuleKeepsTheWindowHighAndTheFramesWide();

  void SplashShowsTheProductAndClosesOnAKeyOrAClick();

private:
  std::unique_ptr<QTemporaryDir> folder_;
  QString previous_directory_;
};

void MainWindowTest::init() {
  folder_ = std::make_unique<QTemporaryDir>();
  const QString data = QStringLiteral(QUARN_TEST_DATA);
  QVERIFY(QFile::copy(data + "/gui_small.txt", folder_->filePath("small.txt")));
  QVERIFY(QFile::copy(data + "/gui_comma.txt", folder_->filePath("comma.txt")));
  QVERIFY(QFile::copy(data + "/gui_other.dat", folder_->filePath("other.dat")));
  QVERIFY(QDir(folder_->path()).mkdir("sub"));
  QVERIFY(QFile::copy(data + "/gui_other.dat", folder_->filePath("sub/inner.txt")));
  previous_directory_ = QDir::currentPath();
  QDir::setCurrent(folder_->path());
  QApplication::clipboard()->clear();
}

void MainWindowTest::cleanup() {
  QDir::setCurrent(previous_directory_);
  folder_.reset();
}

void MainWindowTest::ControlsHaveTheirNamesCaptionsTooltipsAndPlaces() {
  Started started;
  MainWindow& window = started.window;
  QCOMPARE(window.objectName(), QStringLiteral("frmMain"));
  QCOMPARE(window.windowTitle(), QStringLiteral("QUARN 5.0"));
  // Places of the controls inside the frames, which the resize rule does not move.
  const struct {
    const char* name;
    const char* caption;
    const char* tooltip;
    QRect twips;
  } controls[] = {
      {"fraTypeOfDelimiter", "Type of Delimiter", "Specify the delimiter used", {240, 360, 1815, 1695}},
      {"optSpace", "Space Delimited", "", {120, 240, 1650, 375}},
      {"optComma", "Comma Delimited", "", {120, 720, 1650, 375}},
      {"optTab", "Tab Delimited", "", {120, 1200, 1650, 375}},
      {"optSemicolon", "Semicolon Delimited", "Semicolons between the values; a decimal comma is read in numbers",
       {2280, 285, 1900, 195}},
      {"optWhitespace", "Whitespace Delimited",
       "Runs of blanks and tabs between the values, as in columns aligned by blanks", {4920, 1965, 2295, 195}},
      {"chkHeader", "First line holds variable names", "The first line of the file names the variables",
       {4300, 285, 3100, 195}},
      {"drvDrive", nullptr, "Specify drive of file", {2280, 480, 2415, 315}},
      {"dirDirectory", nullptr, "Specify directory of file", {2280, 840, 2415, 1215}},
      {"cmbFileType", nullptr,
       "Specify file extension (*.txt, *.dat, *.csv, *.sav, *.zsav, *.por, *.dta, *.sas7bdat or *.xpt)",
       {4920, 480, 2295, 315}},
      {"filFile", nullptr, "Specify file", {4920, 840, 2295, 1065}},
      {"lblSelectedFileLabel", "Selected File:", "", {7440, 360, 1332, 240}},
      {"lblSelectedFile", "", "The file selected for import", {7440, 600, 2055, 255}},
      {"lblCurrentFileLabel", "File Currently in Processor:", "", {7440, 960, 2055, 255}},
      {"lblCurrentFile", "", "File currently contained in QUARN processor", {7440, 1200, 2055, 255}},
      {"cmdImportData", "Import Selected Data File", "Click to import selected file", {7440, 1560, 2055, 495}},
  };
  for (const auto& control : controls) {
    auto* widget = Child<QWidget>(&window, control.name);
    QCOMPARE(widget->parentWidget()->objectName(),
             QString::fromLatin1(control.name == std::string_view("optSpace") ||
                                         control.name == std::string_view("optComma") ||
                                         control.name == std::string_view("optTab")
                                     ? "fraTypeOfDelimiter"
                                     : "fraSelectData"));
    QCOMPARE(widget->toolTip(), QString::fromLatin1(control.tooltip));
    const QRect& t = control.twips;
    QCOMPARE(widget->geometry(), quarn::TwipsRect(t.x(), t.y(), t.width(), t.height(), &window));
    if (control.caption == nullptr) continue;
    QString caption;
    if (auto* box = qobject_cast<QGroupBox*>(widget)) caption = box->title();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) caption = button->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) caption = label->text();
    QCOMPARE(caption, QString::fromLatin1(control.caption));
  }
  for (const char* frame : {"fraSelectData", "fraOutput"}) {
    auto* box = Child<QGroupBox>(&window, frame);
    QVERIFY(box->font().bold());
    QCOMPARE(box->font().pointSizeF(), 8.25);
    QVERIFY(!Child<QWidget>(box, frame == std::string_view("fraOutput") ? "txtOutput" : "cmdImportData")
                 ->font()
                 .bold());
  }
  QCOMPARE(Child<QGroupBox>(&window, "fraSelectData")->title(), QStringLiteral("Select Data"));
  QCOMPARE(Child<QGroupBox>(&window, "fraOutput")->title(), QStringLiteral("Output"));
  QCOMPARE(Child<QWidget>(&window, "txtOutput")->parentWidget()->objectName(), QStringLiteral("fraOutput"));
}

void MainWindowTest::StartsWithItsDefaults() {
  Started started;
  MainWindow& window = started.window;
  QVERIFY(Child<QRadioButton>(&window, "optSpace")->isChecked());
  QVERIFY(!Child<QRadioButton>(&window, "optComma")->isChecked());
  QVERIFY(!Child<QRadioButton>(&window, "optTab")->isChecked());
  QVERIFY(!Child<QRadioButton>(&window, "optSemicolon")->isChecked());
  QCOMPARE(Child<QRadioButton>(&window, "optSemicolon")->text(), QStringLiteral("Semicolon Delimited"));
  QVERIFY(!Child<QRadioButton>(&window, "optWhitespace")->isChecked());
  QCOMPARE(Child<QRadioButton>(&window, "optWhitespace")->text(), QStringLiteral("Whitespace Delimited"));
  QVERIFY(!Child<QCheckBox>(&window, "chkHeader")->isChecked());
  QCOMPARE(Child<QCheckBox>(&window, "chkHeader")->text(), QStringLiteral("First line holds variable names"));
  auto* file_type = Child<QComboBox>(&window, "cmbFileType");
  QStringList types;
  for (int index = 0; index < file_type->count(); ++index) types.append(file_type->itemText(index));
  QCOMPARE(types, (QStringList{"Text (*.txt)", "Data (*.dat)", "CSV (*.csv)", "SPSS (*.sav)",
                               "SPSS compressed (*.zsav)", "SPSS portable (*.por)", "Stata (*.dta)",
                               "SAS (*.sas7bdat)", "SAS transport (*.xpt)", "All files (*)"}));
  QCOMPARE(file_type->currentIndex(), 0);
  QCOMPARE(file_type->placeholderText(), QStringLiteral("File type"));
  QCOMPARE(Entries(Child<QListWidget>(&window, "filFile")), (QStringList{"comma.txt", "small.txt"}));
  QVERIFY(Entries(Child<QListWidget>(&window, "dirDirectory")).last().endsWith("sub"));
  QVERIFY(Child<QComboBox>(&window, "drvDrive")->count() >= 1);
  QVERIFY(Child<QComboBox>(&window, "drvDrive")->currentIndex() >= 0);
  QVERIFY(Child<QLabel>(&window, "lblSelectedFile")->text().isEmpty());
  QVERIFY(Child<QLabel>(&window, "lblCurrentFile")->text().isEmpty());
  QCOMPARE(window.Data().CaseCount(), 0);

  auto* log = Child<QPlainTextEdit>(&window, "txtOutput");
  QVERIFY(log->toPlainText().isEmpty());
  QVERIFY(QFontInfo(log->font()).fixedPitch());
  QCOMPARE(log->font().pointSizeF(), 9.75);
  QCOMPARE(log->lineWrapMode(), QPlainTextEdit::NoWrap);
  QCOMPARE(log->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QVERIFY(!log->isReadOnly());
}

void MainWindowTest::FileTypeChoosesThePatternOfTheFileList() {
  Started started;
  auto* file_type = Child<QComboBox>(&started.window, "cmbFileType");
  auto* files = Child<QListWidget>(&started.window, "filFile");
  file_type->setCurrentIndex(1);
  QCOMPARE(Entries(files), QStringList{"other.dat"});
  file_type->setCurrentIndex(2);
  QCOMPARE(Entries(files), QStringList{});
  file_type->setCurrentIndex(file_type->findText(QStringLiteral("All files (*)")));
  QCOMPARE(Entries(files), (QStringList{"comma.txt", "other.dat", "small.txt"}));
  QFile(folder_->filePath("exam.xpt")).open(QIODevice::WriteOnly);
  file_type->setCurrentIndex(file_type->findText(QStringLiteral("SAS transport (*.xpt)")));
  QCOMPARE(Entries(files), QStringList{"exam.xpt"});
  file_type->setCurrentIndex(0);
  QCOMPARE(Entries(files), (QStringList{"comma.txt", "small.txt"}));
}

// A file saved into the folder shown appears in the list without another
// choice of the file type; the chosen file, once removed, is chosen no more.
void MainWindowTest::FileListShowsFilesAddedAndRemovedMeanwhile() {
  Started started;
  auto* files = Child<QListWidget>(&started.window, "filFile");
  ClickItemNamed(files, "small.txt");
  QFile(folder_->filePath("fresh.txt")).open(QIODevice::WriteOnly);
  QTRY_COMPARE(Entries(files), (QStringList{"comma.txt", "fresh.txt", "small.txt"}));
  QCOMPARE(Child<QLabel>(&started.window, "lblSelectedFile")->text(), QStringLiteral("small.txt"));
  QCOMPARE(files->currentItem()->text(), QStringLiteral("small.txt"));
  QVERIFY(QFile::remove(folder_->filePath("small.txt")));
  QTRY_COMPARE(Entries(files), (QStringList{"comma.txt", "fresh.txt"}));
  QCOMPARE(Child<QLabel>(&started.window, "lblSelectedFile")->text(), QString());
}

void MainWindowTest::MenuTreeHasEveryCommandInOrder() {
  Started started;
  // Each menu as "caption=objectName" of its entries, submenus in brackets;
  // the captions as a person reads them, without the "&" of their mnemonics.
  const auto shown = [](QString caption) { return caption.remove(QLatin1Char('&')); };
  const std::function<QString(QMenu*)> describe = [&describe, &shown](QMenu* menu) {
    QStringList entries;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) {
        entries.append("-" + action->objectName());
      } else if (QMenu* sub = action->menu()) {
        entries.append(shown(sub->title()) + "=" + sub->objectName() + "[" + describe(sub) + "]");
      } else {
        entries.append(shown(action->text()) + "=" + action->objectName());
      }
    }
    return entries.join(", ");
  };
  QStringList menus;
  // The menus' captions carry their mnemonics; the text a person sees is the
  // caption without the "&".
  for (QAction* action : started.window.menuBar()->actions()) {
    QString caption = action->menu()->title();
    QVERIFY2(caption.startsWith(QLatin1Char('&')), qPrintable(caption));
    menus.append(caption.remove(QLatin1Char('&')) + ": " + describe(action->menu()));
  }
  QCOMPARE(menus, (QStringList{
                      "File: Open Output=mnuOpenOutput, Save Output=mnuSaveOutput, Export Results...=mnuExportResults, Exit=mnuExit",
                      "Edit: Undo=mnuUndo, Redo=mnuRedo, -mnuEditSub1, Cut=mnuCut, Copy=mnuCopy, Paste=mnuPaste, "
                      "Select All=mnuSelectAll, -mnuEditSub2, Find...=mnuFind, Find Next=mnuFindNext, -mnuEditSub3, "
                      "Clear Output=mnuClearOutput",
                      "Data: Navigate Data File=mnuNavigateDataFile, -mnuDataSub1, Cells missing at the end of a line are "
                      "missing=mnuShortLinesMissing, Skip empty lines=mnuSkipEmptyLines",
                      "Analyses: Descriptives=mnuDescriptives, Frequencies=mnuFrequencies, -mnuAnalysesSub1, "
                      "Nonparametric DIF Tests=mnuNonparametric[Dichotomous Models=mnuDichotomousModels, "
                      "Polytomous Models=mnuPolytomousModels, Several Focal Groups (GMH)=mnuGeneralizedMH, "
                      "SIBTEST=mnuSibtest], "
                      "Logistic Regression DIF=mnuLogisticRegression[Dichotomous Items=mnuLogisticDichotomous, "
                      "Polytomous Items=mnuOrdinalPolytomous], "
                      "Differential Test Functioning=mnuDifferentialTestFunctioning[Dichotomous "
                      "Models=mnuDichotomousDTF, Polytomous Models=mnuPolytomousDTF], "
                      "Differential Step Functioning=mnuDSF[Cumulative=mnuDSFCumulative, Adjacent "
                      "Categories=mnuDSFAdjacentCategories]",
                      "Graphs: Item Log Odds Ratios=mnuGraphLogOddsRatios[Dichotomous "
                      "Models=mnuGraphDichotomousLogOddsRatios, Polytomous Models=mnuGraphPolytomousLogOddsRatios, "
                      "Several Focal Groups (GMH)=mnuGraphGmhLogOddsRatios], "
                      "Conditional Differences=mnuGraphConditionalDifferences[Dichotomous "
                      "Models=mnuGraphDichotomousDifferences, Polytomous Models=mnuGraphPolytomousDifferences], "
                      "Group Curves=mnuGraphGroupCurves[Dichotomous Models=mnuGraphDichotomousGroupCurves, "
                      "Polytomous Models=mnuGraphPolytomousGroupCurves], "
                      "DSF Steps=mnuGraphDSFSteps[Cumulative=mnuGraphDSFCumulative, Adjacent "
                      "Categories=mnuGraphDSFAdjacentCategories], "
                      "DTF=mnuGraphDTF[Dichotomous Models=mnuGraphDichotomousDTF, Polytomous "
                      "Models=mnuGraphPolytomousDTF], "
                      "Delta Plot=mnuGraphDeltaPlot[Dichotomous Models=mnuGraphDichotomousDeltaPlot], "
                      "R2 Change=mnuGraphR2Change[Dichotomous Items=mnuGraphLogisticR2Change, Polytomous "
                      "Items=mnuGraphOrdinalR2Change], "
                      "Fitted Curves=mnuGraphFittedCurves[Dichotomous Items=mnuGraphLogisticFittedCurves, Polytomous "
                      "Items=mnuGraphOrdinalFittedCurves], "
                      "SIBTEST Beta=mnuGraphBeta[SIBTEST=mnuGraphSibtestBeta], "
                      "SIBTEST Differences=mnuGraphCorrectedDifferences[SIBTEST=mnuGraphSibtestDifferences], "
                      "-mnuGraphsSub1, Report Card: Dichotomous Models=mnuReportCardDichotomous",
                      "Window: ",
                      "Help: User Guide=mnuUserGuide, About QUARN=mnuAbout",
                  }));
}

void MainWindowTest::AnalysisCommandsOpenTheirDialogs() {
  Started started;
  const struct {
    const char* command;
    const char* dialog;
  } commands[] = {
      {"mnuDescriptives", "frmDescriptives"},
      {"mnuFrequencies", "frmFrequencies"},
      {"mnuDichotomousModels", "frmDichotomous"},
      {"mnuPolytomousModels", "frmPolytomous"},
      {"mnuLogisticDichotomous", "frmLogistic"},
      {"mnuOrdinalPolytomous", "frmOrdinal"},
      {"mnuDichotomousDTF", "frmDichotomousDTF"},
      {"mnuPolytomousDTF", "frmPolytomousDTF"},
      {"mnuDSFCumulative", "frmDSFCumulative"},
      {"mnuDSFAdjacentCategories", "frmDSFAdjacentCategories"},
      {"mnuNavigateDataFile", "frmNavigate"},
      {"mnuSaveOutput", "frmSaveOutput"},
      {"mnuOpenOutput", "frmOpenOutput"},
  };
  for (const auto& command : commands) {
    QString shown;
    WhenModalShows([&shown](QDialog* dialog) {
      shown = dialog->objectName();
      dialog->reject();
    });
    Command(&started.window, command.command)->trigger();
    QCOMPARE(shown, QString::fromLatin1(command.dialog));
  }
}

void MainWindowTest::ImportReadsTheClickedFileAndReportsIt() {
  Started started;
  MainWindow& window = started.window;
  ClickItemNamed(Child<QListWidget>(&window, "filFile"), "small.txt");
  QCOMPARE(Child<QLabel>(&window, "lblSelectedFile")->text(), QStringLiteral("small.txt"));
  QVERIFY(Child<QLabel>(&window, "lblCurrentFile")->text().isEmpty());
  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);

  QVERIFY(started.messages.warnings.empty());
  // gui_small.txt holds two lines of three values.
  QCOMPARE(window.Data().CaseCount(), 2);
  QCOMPARE(window.Data().VariableCount(), 3);
  QCOMPARE(Child<QLabel>(&window, "lblCurrentFile")->text(), QStringLiteral("small.txt"));
  const std::string path = folder_->filePath("small.txt").toStdString();
  QCOMPARE(window.Log().Text(), "Opened the text file: " + path +
                                    "\r\nNumber of Cases: 2\r\nNumber of Variables: 3\r\n\r\n\r\n\r\n\r\n");
}

void MainWindowTest::ImportReadsNamesSemicolonsAndWordsAndTellsItsNotes() {
  {
    std::ofstream file(folder_->filePath("names.csv").toStdString(), std::ios::binary);
    file << "score;sex\r\n0,5;M\r\n1;F\r\n\r\n";
  }
  Started started;
  MainWindow& window = started.window;
  Child<QComboBox>(&window, "cmbFileType")->setCurrentIndex(2);
  ClickItemNamed(Child<QListWidget>(&window, "filFile"), "names.csv");
  QTest::mouseClick(Child<QRadioButton>(&window, "optSemicolon"), Qt::LeftButton);
  QVERIFY(!Child<QRadioButton>(&window, "optSpace")->isChecked());
  // Unchecked, the line of names is refused, and the refusal names the check
  // box a person can tick here, not quarn-batch's option.
  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);
  QCOMPARE(started.messages.warnings.size(), std::size_t{1});
  QCOMPARE(started.messages.warnings[0].text,
           std::string("Row 1 of Column 1 has an invalid entry for analysis. The entry \"score\" looks like a variable "
                       "name: if the first line holds the variable names, check \"First line holds variable names\"."));
  started.messages.warnings.clear();
  Child<QCheckBox>(&window, "chkHeader")->setChecked(true);
  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);

  // Three lines after the names, the last empty; M and F are codes 2 and 1.
  QCOMPARE(window.Data().CaseCount(), 3);
  QCOMPARE(window.Data().VariableName(2), std::string("sex"));
  QCOMPARE(window.Data().Cell(1, 1), 0.5f);
  QCOMPARE(window.Data().Cell(1, 2), 2.0f);
  QCOMPARE(started.messages.warnings.size(), std::size_t{1});
  QCOMPARE(started.messages.warnings[0].text,
           std::string("Column 2 (sex) holds words, read as the codes F = 1, M = 2.\n\n1 line of the file is empty, the "
                       "first at row 3: it is a case whose values are all 0; Data, \"Skip empty lines\" reads no case "
                       "from it."));

  // The names label the variables where a person picks or reads them.
  quarn::AnalysisDialog dialog(quarn::DialogFeaturesOf(*quarn::FindAnalysis("dif-dichotomous")),
                               window.Data().VariableCount(), {}, started.messages, nullptr,
                               window.Data().VariableNames());
  for (const char* list : {"lstItems", "lstGroups", "lstStratifying"}) {
    QCOMPARE(Child<QListWidget>(&dialog, list)->item(0)->text(), QStringLiteral("Var 1  score"));
    QCOMPARE(Child<QListWidget>(&dialog, list)->item(1)->text(), QStringLiteral("Var 2  sex"));
  }
  quarn::NavigateDialog navigate(window.Data());
  QCOMPARE(Child<QLabel>(&navigate, "lblColumnName")->text(), QStringLiteral("Variable: score"));
  QTest::mouseClick(Child<QWidget>(&navigate, "cmdRight"), Qt::LeftButton);
  QCOMPARE(Child<QLabel>(&navigate, "lblColumnName")->text(), QStringLiteral("Variable: sex"));
}

// A file whose import is refused: 1e39 is beyond the range of a 32-bit float.
// Copied before the window lists its folder.
void CopyRefusedFile() {
  QVERIFY(QFile::copy(QStringLiteral(QUARN_TEST_DATA "/gui_refused.txt"), QStringLiteral("refused.txt")));
}

// Values aligned in columns by runs of blanks, as a person or a fixed-width
// export writes them: by single spaces each blank separates two values, and
// the note names the choice that reads the columns as they stand.
void MainWindowTest::WhitespaceDelimitedReadsValuesAlignedByBlanks() {
  {
    std::ofstream file(folder_->filePath("aligned.txt").toStdString(), std::ios::binary);
    file << " 1  0\r\n 1  1\r\n";
  }
  Started started;
  MainWindow& window = started.window;
  ClickItemNamed(Child<QListWidget>(&window, "filFile"), "aligned.txt");
  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);
  QCOMPARE(window.Data().VariableCount(), 4);
  QCOMPARE(started.messages.warnings.size(), std::size_t{1});
  QCOMPARE(started.messages.warnings[0].text,
           std::string("Columns 1 and 3 are empty on every line: with spaces as the delimiter each blank separates two "
                       "values, so that two blanks in a row, or a blank at the start or end of a line, give an empty "
                       "value; \"Whitespace Delimited\" reads a run of blanks as one delimiter."));

  QTest::mouseClick(Child<QRadioButton>(&window, "optWhitespace"), Qt::LeftButton);
  QVERIFY(!Child<QRadioButton>(&window, "optSpace")->isChecked());
  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);
  QCOMPARE(window.Data().VariableCount(), 2);
  QCOMPARE(window.Data().Cell(2, 2), 1.0f);
  QCOMPARE(started.messages.warnings.size(), std::size_t{1});
}

void MainWindowTest::RefusedImportLeavesEverythingAsItWas() {
  CopyRefusedFile();
  Started started;
  MainWindow& window = started.window;
  auto* files = Child<QListWidget>(&window, "filFile");
  auto* import = Child<QWidget>(&window, "cmdImportData");
  ClickItemNamed(files, "small.txt");
  QTest::mouseClick(import, Qt::LeftButton);
  const std::string log_before = window.Log().Text();

  ClickItemNamed(files, "refused.txt");
  QTest::mouseClick(import, Qt::LeftButton);
  QCOMPARE(started.messages.warnings.size(), std::size_t{1});
  QCOMPARE(started.messages.warnings[0].title, std::string("Data Editor"));
  QCOMPARE(window.Log().Text(), log_before);
  QCOMPARE(Child<QLabel>(&window, "lblCurrentFile")->text(), QStringLiteral("small.txt"));
  QCOMPARE(window.Data().CaseCount(), 2);
  QCOMPARE(window.Data().VariableCount(), 3);

  ClickItemNamed(files, "comma.txt");
  QTest::mouseClick(Child<QRadioButton>(&window, "optComma"), Qt::LeftButton);
  QTest::mouseClick(import, Qt::LeftButton);
  QCOMPARE(started.messages.warnings.size(), std::size_t{1});
  QCOMPARE(window.Data().CaseCount(), 3);
  QCOMPARE(window.Data().VariableCount(), 2);
  QCOMPARE(Child<QLabel>(&window, "lblCurrentFile")->text(), QStringLiteral("comma.txt"));
  QVERIFY(window.Log().Text().starts_with(log_before + "Opened the text file: "));
}

void MainWindowTest::ImportReadsTheFileLastClickedAfterMovingToAnotherDirectory() {
  Started started;
  MainWindow& window = started.window;
  ClickItemNamed(Child<QListWidget>(&window, "filFile"), "small.txt");
  auto* directories = Child<QListWidget>(&window, "dirDirectory");
  directories->setCurrentRow(directories->count() - 1);
  QTest::keyClick(directories, Qt::Key_Return);
  QCOMPARE(Entries(Child<QListWidget>(&window, "filFile")), QStringList{"inner.txt"});
  QCOMPARE(Child<QLabel>(&window, "lblSelectedFile")->text(), QStringLiteral("small.txt"));

  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);
  QCOMPARE(window.Data().CaseCount(), 2);
  QVERIFY(window.Log().Text().starts_with("Opened the text file: " + folder_->filePath("small.txt").toStdString() +
                                          "\r\n"));
}

// Enter (or a double-click) on a data file imports it at once. A file type that no
// longer shows the chosen file leaves the Selected File box empty, so that
// Import reads no file the list hides; one that still shows it keeps it.
void MainWindowTest::EnterImportsAndAnotherFileTypeForgetsTheChosenFile() {
  Started started;
  MainWindow& window = started.window;
  auto* files = Child<QListWidget>(&window, "filFile");
  files->setCurrentItem(quarn::testing::ItemNamed(files, "small.txt"));
  QTest::keyClick(files, Qt::Key_Return);
  QCOMPARE(window.Data().CaseCount(), 2);
  QCOMPARE(Child<QLabel>(&window, "lblCurrentFile")->text(), QStringLiteral("small.txt"));

  auto* file_type = Child<QComboBox>(&window, "cmbFileType");
  file_type->setCurrentIndex(0);
  QCOMPARE(Child<QLabel>(&window, "lblSelectedFile")->text(), QStringLiteral("small.txt"));
  file_type->setCurrentIndex(1);
  QCOMPARE(Child<QLabel>(&window, "lblSelectedFile")->text(), QString());
  const std::string log_before = window.Log().Text();
  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);
  QVERIFY(started.messages.warnings.empty());
  QCOMPARE(window.Log().Text(), log_before);
}

// "1 2 3", an empty line and "4 5": by default three cases, the empty line a
// case of zeros and the short line's last cell 0, each told in the notes;
// with both Data commands checked two cases, the last cell missing.
void MainWindowTest::DataMenuChoosesTheReadingOfShortAndEmptyLines() {
  {
    QFile file(folder_->filePath("ragged.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("1 2 3\r\n\r\n4 5\r\n");
  }
  Started started;
  MainWindow& window = started.window;
  ClickItemNamed(Child<QListWidget>(&window, "filFile"), "ragged.txt");
  auto* import = Child<QWidget>(&window, "cmdImportData");
  QTest::mouseClick(import, Qt::LeftButton);
  QCOMPARE(window.Data().CaseCount(), 3);
  QCOMPARE(window.Data().Cell(3, 3), 0.0f);
  QCOMPARE(started.messages.warnings.size(), std::size_t{1});
  QCOMPARE(started.messages.warnings[0].title, std::string("Data Editor"));

  QAction* short_lines = Command(&window, "mnuShortLinesMissing");
  QAction* empty_lines = Command(&window, "mnuSkipEmptyLines");
  QVERIFY(short_lines->isCheckable() && !short_lines->isChecked());
  QVERIFY(empty_lines->isCheckable() && !empty_lines->isChecked());
  short_lines->trigger();
  empty_lines->trigger();
  QTest::mouseClick(import, Qt::LeftButton);
  QCOMPARE(window.Data().CaseCount(), 2);
  QVERIFY(quarn::IsMissing(window.Data().Cell(2, 3)));
}

void MainWindowTest::ImportBeforeAnyClickWritesNothing() {
  Started started;
  QTest::mouseClick(Child<QWidget>(&started.window, "cmdImportData"), Qt::LeftButton);
  QVERIFY(started.messages.warnings.empty());
  QVERIFY(started.window.Log().Text().empty());
  QVERIFY(Child<QLabel>(&started.window, "lblCurrentFile")->text().isEmpty());
  QCOMPARE(started.window.Data().CaseCount(), 0);
  QCOMPARE(started.window.Data().VariableCount(), 0);
}

void MainWindowTest::AnalysisDialogIsKeptWhenHiddenAndRebuiltAfterCloseBoxOrImport() {
  CopyRefusedFile();
  Started started;
  MainWindow& window = started.window;
  // A stand-in for the real dialogs that counts how often one is built and
  // marks itself as the real ones do.
  std::int32_t built = 0;
  window.SetAnalysisDialogFactory(
      [&built](const quarn::CatalogEntry& entry, const quarn::DataSet&, quarn::RunChoices, quarn::Messages&,
               QWidget* parent) {
        ++built;
        auto* dialog = new QDialog(parent);
        dialog->setObjectName(QString::fromUtf8(entry.form_name.data(), qsizetype(entry.form_name.size())));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        return dialog;
      });
  QPointer<QDialog> shown;
  const auto open = [&](auto&& how_it_ends) {
    WhenModalShows([&shown, how_it_ends](QDialog* dialog) {
      shown = dialog;
      how_it_ends(dialog);
    });
    Command(&window, "mnuDichotomousModels")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  const auto cancel = [](QDialog* dialog) { dialog->reject(); };
  const auto close_box = [](QDialog* dialog) { dialog->close(); };

  open(cancel);
  QCOMPARE(built, 1);
  QPointer<QDialog> first = shown;
  QVERIFY(!first.isNull());
  QCOMPARE(first->objectName(), QStringLiteral("frmDichotomous"));
  open(cancel);
  QCOMPARE(built, 1);
  QCOMPARE(shown, first);

  open(close_box);
  QVERIFY(first.isNull());
  open(cancel);
  QCOMPARE(built, 2);
  QPointer<QDialog> second = shown;

  // Neither an import without a clicked file nor a refused one discards it.
  auto* import = Child<QWidget>(&window, "cmdImportData");
  QTest::mouseClick(import, Qt::LeftButton);
  ClickItemNamed(Child<QListWidget>(&window, "filFile"), "refused.txt");
  QTest::mouseClick(import, Qt::LeftButton);
  QCOMPARE(started.messages.warnings.size(), std::size_t{1});
  QVERIFY(!second.isNull());

  ClickItemNamed(Child<QListWidget>(&window, "filFile"), "small.txt");
  QTest::mouseClick(import, Qt::LeftButton);
  QVERIFY(second.isNull());
  open(cancel);
  QCOMPARE(built, 3);
}

void MainWindowTest::AppendContinuesTheLastLineAndPutsTheCaretAtTheStart() {
  Started started;
  quarn::OutputLogWidget& log = started.window.Log();
  log.Append("first\r\nsecond");
  log.Append(" continued\r\n\r\n");
  QCOMPARE(log.Text(), std::string("first\r\nsecond continued\r\n\r\n"));
  QCOMPARE(log.blockCount(), 4);
  QCOMPARE(log.textCursor().position(), 0);
}

// The number of the line at the top of the log's view.
static int TopLine(const quarn::OutputLogWidget& log) { return log.cursorForPosition(QPoint(1, 1)).blockNumber(); }

void MainWindowTest::AppendShowsTheNewTextFromItsFirstLine() {
  Started started;
  MainWindow& window = started.window;
  quarn::OutputLogWidget& log = window.Log();
  const auto top_line_text = [&log] { return log.cursorForPosition(QPoint(1, 1)).block().text(); };
  std::string earlier;
  for (int line = 0; line < 300; ++line) earlier += "earlier line " + std::to_string(line) + "\r\n";
  log.Append(earlier);
  QCoreApplication::processEvents();
  QCOMPARE(TopLine(log), 0);

  // An import after 300 lines: its first line, line 300, at the top.
  ClickItemNamed(Child<QListWidget>(&window, "filFile"), "small.txt");
  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);
  QCoreApplication::processEvents();
  QCOMPARE(TopLine(log), 300);
  QVERIFY(top_line_text().startsWith("Opened the text file: "));
  QCOMPARE(log.textCursor().position(), 0);

  // An analysis appends its report in pieces; the view shows its header,
  // which starts on line 307, the last line of the import report (empty,
  // after the report's line end).
  WhenModalShows([](QDialog* dialog) {
    quarn::testing::ClickCheckBox(Child<QListWidget>(dialog, "lstItems"), 0);
    quarn::testing::ClickCheckBox(Child<QListWidget>(dialog, "lstGroups"), 2);
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtReferenceValue"), "2");
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtFocalValue"), "1");
    QTest::mouseClick(Child<QWidget>(dialog, "cmdOK"), Qt::LeftButton);
  });
  Command(&window, "mnuDichotomousModels")->trigger();
  QCoreApplication::processEvents();
  QVERIFY(started.messages.warnings.empty());
  QVERIFY2(window.Log().Text().find("DIF STATISTICS: DICHOTOMOUS ITEMS") != std::string::npos,
           quarn::testing::Seen(window.Log().Text()).constData());
  QCOMPARE(TopLine(log), 307);
  QVERIFY(top_line_text().startsWith("DIF analysis: "));
  const int after_report = log.blockCount() - 1;

  // A text that continues an unfinished last line starts on that line.
  log.Append("partial");
  QCoreApplication::processEvents();
  QCOMPARE(TopLine(log), after_report);
  log.Append(" continued\r\nnext\r\n");
  QCoreApplication::processEvents();
  QCOMPARE(TopLine(log), after_report);
  QCOMPARE(top_line_text(), QStringLiteral("partial continued"));
  QCOMPARE(log.textCursor().position(), 0);
}

void MainWindowTest::LogFontIsLiberationMonoWhereInstalled() {
  if (!QFontDatabase::hasFamily(QStringLiteral("Liberation Mono"))) {
    QSKIP("Liberation Mono is not installed (Debian package fonts-liberation)");
  }
  Started started;
  const QFontInfo font(started.window.Log().font());
  QCOMPARE(font.family(), QStringLiteral("Liberation Mono"));
  QVERIFY(font.fixedPitch());
  QCOMPARE(font.pointSizeF(), 9.75);
}

void MainWindowTest::TypedLettersFindAFolderOrAFile() {
  QVERIFY(QDir(folder_->path()).mkdir("second"));
  Started started;
  MainWindow& window = started.window;
  auto* files = Child<QListWidget>(&window, "filFile");
  files->setFocus();
  QTest::keyClicks(files, "sm");
  QCOMPARE(Child<QLabel>(&window, "lblSelectedFile")->text(), QStringLiteral("small.txt"));

  auto* directories = Child<QListWidget>(&window, "dirDirectory");
  directories->setFocus();
  QTest::keyClicks(directories, "su");
  QCOMPARE(directories->currentItem()->text(), QStringLiteral("sub"));
  QTest::keyClick(directories, Qt::Key_Return);
  QCOMPARE(Entries(files), QStringList{"inner.txt"});
}

// Each dialog shows centred over the window, its first time as the next.
// (Left to Qt, the first showing is placed before the window manager has
// framed the dialog and lands a frame's breadth from later ones.)
void MainWindowTest::DialogsOpenWhereTheyOpenedBefore() {
  Started started;
  MainWindow& window = started.window;
  window.move(40, 30);
  for (const char* command : {"mnuDichotomousModels", "mnuDSFCumulative", "mnuDescriptives", "mnuSaveOutput",
                              "mnuOpenOutput", "mnuNavigateDataFile"}) {
    QList<QRect> places;
    for (int opening = 0; opening < 2; ++opening) {
      WhenModalShows([&places](QDialog* dialog) {
        places.append(dialog->geometry());
        dialog->reject();
      });
      Command(&window, command)->trigger();
    }
    QCOMPARE(places.size(), 2);
    QCOMPARE(places[1], places[0]);
    QCOMPARE(places[0].center(), window.geometry().center());
  }
  // Once the window has moved, a dialog shown before reopens over it, as far
  // as the screen allows: with the window partly off the screen (the test's
  // screen is 800 x 600), it shows whole on the screen, as near the window's
  // centre as it can.
  const QRect screen = window.screen()->availableGeometry();
  const struct {
    QPoint window_at;
    bool centred;
  } moves[] = {{QPoint(20, 60), true}, {QPoint(140, 90), false}};
  for (const auto& move : moves) {
    window.move(move.window_at);
    QRect moved;
    WhenModalShows([&moved](QDialog* dialog) {
      moved = dialog->geometry();
      dialog->reject();
    });
    Command(&window, "mnuDichotomousModels")->trigger();
    QVERIFY(screen.contains(moved));
    QCOMPARE(moved.center() == window.geometry().center(), move.centred);
    QCOMPARE(moved.center().y(), window.geometry().center().y());
  }
}

void MainWindowTest::CopyAndCutWorkOnlyWhileTheLogHasTheFocusButAlwaysClearTheClipboard() {
  Started started;
  MainWindow& window = started.window;
  quarn::OutputLogWidget& log = window.Log();
  QClipboard* clipboard = QApplication::clipboard();
  log.Append("abc\r\ndef\r\n");
  QTextCursor selection = log.textCursor();
  selection.setPosition(1);
  // Characters 1 to 5 of "abc", line end, "def": "bc", the line end, "de".
  selection.setPosition(6, QTextCursor::KeepAnchor);
  log.setTextCursor(selection);

  for (const char* command : {"mnuCopy", "mnuCut"}) {
    clipboard->setText("earlier");
    Child<QWidget>(&window, "filFile")->setFocus();
    Command(&window, command)->trigger();
    QVERIFY2(clipboard->text().isEmpty(), command);
    QCOMPARE(log.Text(), std::string("abc\r\ndef\r\n"));
  }

  log.setFocus();
  Command(&window, "mnuCopy")->trigger();
  QCOMPARE(clipboard->text(), QStringLiteral("bc\r\nde"));
  QCOMPARE(log.Text(), std::string("abc\r\ndef\r\n"));
  clipboard->setText("earlier");
  Command(&window, "mnuCut")->trigger();
  QCOMPARE(clipboard->text(), QStringLiteral("bc\r\nde"));
  QCOMPARE(log.Text(), std::string("af\r\n"));
}

void MainWindowTest::PasteWorksOnlyWhileTheLogHasTheFocus() {
  Started started;
  MainWindow& window = started.window;
  quarn::OutputLogWidget& log = window.Log();
  log.Append("abcd\r\n");
  QTextCursor selection = log.textCursor();
  selection.setPosition(1);
  selection.setPosition(3, QTextCursor::KeepAnchor);
  log.setTextCursor(selection);
  QApplication::clipboard()->setText("X\r\nY");

  Child<QWidget>(&window, "filFile")->setFocus();
  Command(&window, "mnuPaste")->trigger();
  QCOMPARE(log.Text(), std::string("abcd\r\n"));

  log.setFocus();
  Command(&window, "mnuPaste")->trigger();
  QCOMPARE(log.Text(), std::string("aX\r\nYd\r\n"));
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("X\r\nY"));
}

void MainWindowTest::ClearOutputEmptiesTheLog() {
  Started started;
  started.window.Log().Append("report\r\n\r\n");
  Child<QWidget>(&started.window, "filFile")->setFocus();
  Command(&started.window, "mnuClearOutput")->trigger();
  QVERIFY(started.window.Log().Text().empty());
  QVERIFY(started.messages.questions.empty());
}

Q_DECLARE_METATYPE(std::vector<Answer>)

// Every entry of a menu opens with a letter of its own in that menu (the
// Window menu lists graphs by their titles, which are the data's); the
// common commands have their common keys, and Ctrl+Q asks to exit.
void MainWindowTest::MenusHaveMnemonicsAndTheCommonShortcuts() {
  Started started;
  MainWindow& window = started.window;
  const std::function<void(QMenu*)> check = [&check](QMenu* menu) {
    QList<QKeySequence> letters;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      const QKeySequence letter = QKeySequence::mnemonic(action->text());
      QVERIFY2(!letter.isEmpty(), qPrintable(action->text()));
      QVERIFY2(!letters.contains(letter), qPrintable(action->text()));
      letters.append(letter);
      if (action->menu() != nullptr) check(action->menu());
    }
  };
  for (QAction* menu : window.menuBar()->actions()) {
    if (menu->menu()->objectName() != QStringLiteral("mnuWindow")) check(menu->menu());
  }
  const struct {
    const char* command;
    QKeySequence keys;
  } shortcuts[] = {{"mnuOpenOutput", QKeySequence(QStringLiteral("Ctrl+O"))},
                   {"mnuSaveOutput", QKeySequence(QStringLiteral("Ctrl+S"))},
                   {"mnuExportResults", QKeySequence(QStringLiteral("Ctrl+E"))},
                   {"mnuExit", QKeySequence(QStringLiteral("Ctrl+Q"))},
                   {"mnuUserGuide", QKeySequence(QStringLiteral("F1"))},
                   {"mnuUndo", QKeySequence(QStringLiteral("Ctrl+Z"))},
                   {"mnuSelectAll", QKeySequence(QStringLiteral("Ctrl+A"))},
                   {"mnuFind", QKeySequence(QStringLiteral("Ctrl+F"))},
                   {"mnuFindNext", QKeySequence(QStringLiteral("F3"))}};
  for (const auto& shortcut : shortcuts) QCOMPARE(Command(&window, shortcut.command)->shortcut(), shortcut.keys);

  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
  QCOMPARE(started.messages.questions.size(), std::size_t{1});
  QCOMPARE(started.messages.questions[0].text, std::string("Do you want to exit QUARN?"));
}

// Tab in the log moves the focus on and types nothing. Undo and Redo take
// back and redo what the user typed after the last report, but never the
// report; Select All selects the whole log from anywhere.
void MainWindowTest::TabLeavesTheLogAndUndoTakesBackTheUsersEdits() {
  Started started;
  MainWindow& window = started.window;
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  quarn::OutputLogWidget& log = window.Log();
  log.Append("REPORT\r\n");
  log.setFocus();
  QTest::keyClick(&log, Qt::Key_Tab);
  QVERIFY(!log.hasFocus());
  QCOMPARE(log.Text(), std::string("REPORT\r\n"));

  QAction* undo = Command(&window, "mnuUndo");
  QAction* redo = Command(&window, "mnuRedo");
  QVERIFY(!undo->isEnabled());
  log.setFocus();
  log.moveCursor(QTextCursor::End);
  QTest::keyClicks(&log, "note");
  QCOMPARE(log.Text(), std::string("REPORT\r\nnote"));
  QVERIFY(undo->isEnabled());
  undo->trigger();
  QCOMPARE(log.Text(), std::string("REPORT\r\n"));
  QVERIFY(!undo->isEnabled());
  QVERIFY(redo->isEnabled());
  redo->trigger();
  QCOMPARE(log.Text(), std::string("REPORT\r\nnote"));

  log.Append("\r\nNEXT\r\n");
  QVERIFY(!undo->isEnabled());
  Child<QWidget>(&window, "filFile")->setFocus();
  Command(&window, "mnuSelectAll")->trigger();
  QVERIFY(log.hasFocus());
  QCOMPARE(log.SelectedText(), QStringLiteral("REPORT\r\nnote\r\nNEXT\r\n"));
}

// Find asks for a text and selects its next place after the caret; Find
// Next goes on, past the end from the start; a text not in the log leaves
// the selection and says so in the status line.
void MainWindowTest::FindSelectsTheNextPlaceAndGoesOnFromTheStart() {
  Started started;
  MainWindow& window = started.window;
  quarn::OutputLogWidget& log = window.Log();
  log.Append("alpha\r\nbeta\r\nalpha\r\n");
  const auto find = [&window](const QString& text) {
    WhenModalShows([text](QDialog* dialog) {
      QCOMPARE(dialog->objectName(), QStringLiteral("frmFind"));
      // The box proposes the text looked for before, selected to be typed over.
      auto* box = dialog->findChild<QLineEdit*>();
      box->selectAll();
      QTest::keyClicks(box, text);
      QCOMPARE(box->text(), text);
      dialog->accept();
    });
    Command(&window, "mnuFind")->trigger();
  };
  find(QStringLiteral("alpha"));
  QCOMPARE(log.textCursor().selectionStart(), 0);
  Command(&window, "mnuFindNext")->trigger();
  QCOMPARE(log.textCursor().selectionStart(), 11);
  Command(&window, "mnuFindNext")->trigger();
  QCOMPARE(log.textCursor().selectionStart(), 0);
  QCOMPARE(log.textCursor().selectedText(), QStringLiteral("alpha"));
  find(QStringLiteral("gamma"));
  QCOMPARE(log.textCursor().selectedText(), QStringLiteral("alpha"));
  QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("\"gamma\" is not in the output."));
}

void MainWindowTest::ExitDialogue_data() {
  QTest::addColumn<bool>("close_box");
  QTest::addColumn<std::vector<Answer>>("answers");
  QTest::addColumn<QString>("save_dialog");  // how the Save Output dialog is left, if it opens
  QTest::addColumn<bool>("ends");
  for (bool close_box : {false, true}) {
    const char* via = close_box ? "close box: " : "Exit: ";
    const auto row = [&](const char* name) -> QTestData& { return QTest::newRow((QString(via) + name).toLatin1().constData()); };
    row("No") << close_box << std::vector{Answer::No} << QString() << false;
    row("Cancel") << close_box << std::vector{Answer::Cancel} << QString() << false;
    row("Yes, Cancel") << close_box << std::vector{Answer::Yes, Answer::Cancel} << QString() << false;
    row("Yes, No") << close_box << std::vector{Answer::Yes, Answer::No} << QString() << true;
    row("Yes, Yes, dialog cancelled") << close_box << std::vector{Answer::Yes, Answer::Yes} << "cancel" << true;
    row("Yes, Yes, dialog closed by its close box")
        << close_box << std::vector{Answer::Yes, Answer::Yes} << "close" << true;
    row("Yes, Yes, saved without a name") << close_box << std::vector{Answer::Yes, Answer::Yes} << "save" << false;
  }
}

void MainWindowTest::ExitDialogue() {
  QFETCH(bool, close_box);
  QFETCH(std::vector<Answer>, answers);
  QFETCH(QString, save_dialog);
  QFETCH(bool, ends);
  Started started;
  MainWindow& window = started.window;
  started.messages.answers.assign(answers.begin(), answers.end());
  bool save_dialog_shown = false;
  QPointer<QTimer> watch = WhenModalShows([&](QDialog* dialog) {
    save_dialog_shown = dialog->objectName() == "frmSaveOutput";
    if (save_dialog == "cancel") QTest::mouseClick(Child<QWidget>(dialog, "cmdCancel"), Qt::LeftButton);
    if (save_dialog == "close") dialog->close();
    if (save_dialog == "save") QTest::mouseClick(Child<QWidget>(dialog, "cmdSave"), Qt::LeftButton);
  });

  if (close_box) {
    window.close();
  } else {
    Command(&window, "mnuExit")->trigger();
  }
  delete watch.data();

  QCOMPARE(save_dialog_shown, !save_dialog.isEmpty());
  QCOMPARE(window.isVisible(), !ends);
  QCOMPARE(started.messages.questions.size(), answers.size());
  QCOMPARE(started.messages.questions[0], (quarn::Message{"QUARN", "Do you want to exit QUARN?"}));
  if (answers.size() > 1) {
    QCOMPARE(started.messages.questions[1],
             (quarn::Message{"Save Output", "Do you want to save the contents of the output?"}));
  }
  if (ends) {
    // Once exit is confirmed the window closes without asking again.
    window.show();
    window.close();
    QVERIFY(!window.isVisible());
    QCOMPARE(started.messages.questions.size(), answers.size());
  }
}

void MainWindowTest::ExitAfterSavingWritesTheLog() {
  Started started;
  MainWindow& window = started.window;
  window.Log().Append("kept\r\n");
  started.messages.answers = {Answer::Yes, Answer::Yes};
  WhenModalShows([](QDialog* dialog) {
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtSavedFileName"), "final");
    QTest::mouseClick(Child<QWidget>(dialog, "cmdSave"), Qt::LeftButton);
  });
  Command(&window, "mnuExit")->trigger();
  QVERIFY(!window.isVisible());
  QFile saved(folder_->filePath("final.txt"));
  QVERIFY(saved.open(QIODevice::ReadOnly));
  QCOMPARE(saved.readAll(), QByteArray("kept\r\n"));
}

// Twips of a window size in pixels, at the window's logical resolution.
static int ToTwips(int pixels, const QWidget& widget) { return pixels * 1440 / widget.logicalDpiX(); }

void MainWindowTest::ResizeRulePlacesTheFramesAndTheLog() {
  Started started;
  MainWindow& window = started.window;
  window.resize(quarn::TwipsToPixels(12000, &window), quarn::TwipsToPixels(9000, &window));
  QCoreApplication::processEvents();
  const int width = ToTwips(window.frameGeometry().width(), window);
  const int height = ToTwips(window.frameGeometry().height(), window);
  QVERIFY(height >= 7000);
  const auto place = [&window](int left, int top, int w, int h) { return quarn::TwipsRect(left, top, w, h, &window); };
  // fraSelectData: 100, 100, width - 300, 2220; fraOutput below it from 2420
  // down to 1200 above the window's bottom; the log 100 in and 300 down.
  QCOMPARE(Child<QWidget>(&window, "fraSelectData")->geometry(), place(100, 100, width - 300, 2220));
  QCOMPARE(Child<QWidget>(&window, "fraOutput")->geometry(), place(100, 2420, width - 300, height - 2420 - 1200));
  QCOMPARE(Child<QWidget>(&window, "txtOutput")->geometry(),
           place(200, 300, width - 300 - 100 - 200, height - 2420 - 1200 - 300));
}

void MainWindowTest::ResizeRuleKeepsTheWindowHighAndTheFramesWide() {
  Started started;
  MainWindow& window = started.window;
  window.resize(quarn::TwipsToPixels(6000, &window), quarn::TwipsToPixels(3000, &window));
  QCoreApplication::processEvents();
  QTRY_VERIFY(ToTwips(window.frameGeometry().height(), window) >= 7000);
  QVERIFY(ToTwips(window.frameGeometry().height() - 1, window) < 7000);
  const int height = ToTwips(window.frameGeometry().height(), window);
  QCOMPARE(Child<QWidget>(&window, "fraSelectData")->geometry(), quarn::TwipsRect(100, 100, 9000, 2220, &window));
  QCOMPARE(Child<QWidget>(&window, "fraOutput")->geometry(),
           quarn::TwipsRect(100, 2420, 9000, height - 2420 - 1200, &window));
}

void MainWindowTest::SplashShowsTheProductAndClosesOnAKeyOrAClick() {
  for (bool by_key : {true, false}) {
    QPointer<quarn::SplashWindow> splash = new quarn::SplashWindow;
    splash->show();
    QCOMPARE(splash->objectName(), QStringLiteral("frmSplash"));
    QCOMPARE(splash->size(), quarn::TwipsRect(0, 0, 7380, 4230, splash).size());
    auto* product = Child<QLabel>(splash, "lblProductName");
    QCOMPARE(product->text(), QStringLiteral("QUARN 5.0"));
    QCOMPARE(product->font().pointSizeF(), 48.0);
    QVERIFY(product->font().bold());
    auto* title = Child<QLabel>(splash, "lblVersion");
    QCOMPARE(title->text(), QStringLiteral("Quarnalyzer"));
    QCOMPARE(title->font().pointSizeF(), 11.25);
    QVERIFY(title->font().italic());
    QCOMPARE(product->palette().color(QPalette::WindowText), splash->palette().color(QPalette::Highlight));
    if (by_key) {
      QTest::keyClick(splash, Qt::Key_A);
    } else {
      QTest::mouseClick(Child<QWidget>(splash, "Frame1"), Qt::LeftButton);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(splash.isNull());
  }
  // Start-up closes the splash once its wait is over.
  Started started;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    QVERIFY(window->objectName() != "frmSplash" || !window->isVisible());
  }
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
