// A new user's first session, as the README and examples/README.md lead it:
// every example file imported with its delimiter and file type, every
// analysis requested through its dialog as a person fills it in, then the
// log saved, cleared and opened again.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/main_window.h"
#include "gui_test_support.h"

using quarn::MainWindow;
using quarn::testing::Child;
using quarn::testing::ClickCheckBox;
using quarn::testing::ClickItemNamed;
using quarn::testing::ScriptedMessages;
using quarn::testing::WhenModalShows;

namespace {

// One request of examples/README.md: variables are numbered from 1.
struct Request {
  const char* command;
  int first_item;
  int last_item;
  int group;  // 0 for the descriptive analyses, whose dialog has no groups
  const char* reference;
  const char* focal;
  int external;  // 0: stratify by sum
  const char* stratum_size;
  bool print_strata;
  const char* report_title;
};

struct ExampleFile {
  const char* name;
  const char* delimiter;  // the option button
  int file_type;          // 0 "Text (*.txt)", 1 "Data (*.dat)"
  int variables;
  std::vector<Request> requests;
};

const std::vector<ExampleFile>& Examples() {
  static const std::vector<ExampleFile> examples = {
      {"verbal.txt", "optSpace", 0, 26,
       {{"mnuDichotomousModels", 1, 24, 26, "0", "1", 0, "1", true, "DIF STATISTICS: DICHOTOMOUS ITEMS"},
        {"mnuDichotomousDTF", 1, 24, 26, "0", "1", 0, "1", false, "DTF STATISTICS: DICHOTOMOUS ITEMS"}}},
      {"verbal_poly.txt", "optSpace", 0, 26,
       {{"mnuPolytomousModels", 1, 24, 26, "0", "1", 0, "1", false, "DIF STATISTICS: POLYTOMOUS ITEMS"},
        {"mnuPolytomousDTF", 1, 24, 26, "0", "1", 0, "1", false, "DTF STATISTICS: POLYTOMOUS ITEMS"}}},
      {"anxiety.txt", "optSpace", 0, 12,
       {{"mnuPolytomousModels", 2, 11, 1, "0", "1", 12, "5", false, "DIF STATISTICS: POLYTOMOUS ITEMS"},
        {"mnuDSFCumulative", 2, 8, 1, "0", "1", 0, "1", true, "DSF for Var 8"},
        {"mnuDSFAdjacentCategories", 2, 8, 1, "0", "1", 0, "2", false, "DSF for Var 8"}}},
      {"msatb_comma.dat", "optComma", 1, 21,
       {{"mnuDichotomousModels", 1, 20, 21, "0", "1", 0, "2", false, "DIF STATISTICS: DICHOTOMOUS ITEMS"}}},
      {"bfi_tab.txt", "optTab", 0, 8,
       {{"mnuPolytomousModels", 1, 5, 6, "1", "2", 0, "1", false, "DIF STATISTICS: POLYTOMOUS ITEMS"},
        {"mnuDescriptives", 1, 8, 0, "", "", 0, "", false, "DESCRIPTIVES"}}},
      {"small_comma.dat", "optComma", 1, 6,
       {{"mnuDichotomousModels", 1, 5, 6, "0", "1", 0, "1", false, "DIF STATISTICS: DICHOTOMOUS ITEMS"}}},
  };
  return examples;
}

// Fills in the dialog of one request as a person would and presses OK.
void FillInAndRun(QDialog* dialog, const Request& request) {
  auto* items = Child<QListWidget>(dialog, "lstItems");
  ClickCheckBox(items, request.first_item - 1);
  ClickCheckBox(items, request.last_item - 1);
  if (request.group != 0) {
    ClickCheckBox(Child<QListWidget>(dialog, "lstGroups"), request.group - 1);
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtReferenceValue"), request.reference);
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtFocalValue"), request.focal);
    if (request.external != 0) {
      QTest::mouseClick(Child<QRadioButton>(dialog, "optExternal"), Qt::LeftButton);
      ClickCheckBox(Child<QListWidget>(dialog, "lstStratifying"), request.external - 1);
    }
    auto* size = Child<QLineEdit>(dialog, "txtStratumSize");
    size->selectAll();
    QTest::keyClicks(size, request.stratum_size);
    if (request.print_strata) QTest::mouseClick(Child<QWidget>(dialog, "chkPrintStrata"), Qt::LeftButton);
  }
  QTest::mouseClick(Child<QWidget>(dialog, "cmdOK"), Qt::LeftButton);
}

}  // namespace

class FirstRunTest : public QObject {
  Q_OBJECT

private slots:
  void EveryExampleAndAnalysisThenTheLogSavedAndOpened();
};

void FirstRunTest::EveryExampleAndAnalysisThenTheLogSavedAndOpened() {
  QTemporaryDir folder;
  const QDir examples(QStringLiteral(QUARN_TEST_DATA "/../../examples"));
  for (const ExampleFile& example : Examples()) {
    QVERIFY(QFile::copy(examples.filePath(example.name), folder.filePath(example.name)));
  }
  const QString previous_directory = QDir::currentPath();
  QDir::setCurrent(folder.path());
  ScriptedMessages messages;
  MainWindow window(messages);
  window.Start(std::chrono::milliseconds(0));

  for (const ExampleFile& example : Examples()) {
    QTest::mouseClick(Child<QRadioButton>(&window, example.delimiter), Qt::LeftButton);
    Child<QComboBox>(&window, "cmbFileType")->setCurrentIndex(example.file_type);
    ClickItemNamed(Child<QListWidget>(&window, "filFile"), example.name);
    QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);
    QVERIFY2(messages.warnings.empty(), example.name);
    QCOMPARE(window.Data().VariableCount(), example.variables);
    QCOMPARE(Child<QLabel>(&window, "lblCurrentFile")->text(), QString::fromLatin1(example.name));

    for (const Request& request : example.requests) {
      const std::size_t log_before = window.Log().Text().size();
      WhenModalShows([&request](QDialog* dialog) { FillInAndRun(dialog, request); });
      Child<QAction>(&window, request.command)->trigger();
      const bool dialog_hidden = QApplication::activeModalWidget() == nullptr;
      const std::string what = std::string(example.name) + " " + request.command;
      QVERIFY2(messages.warnings.empty(),
               (what + ": " + (messages.warnings.empty() ? "" : messages.warnings.front().text)).c_str());
      QVERIFY2(dialog_hidden, what.c_str());
      const std::string report = window.Log().Text().substr(log_before);
      QVERIFY2(report.find(request.report_title) != std::string::npos, what.c_str());
    }
  }

  const std::string log = window.Log().Text();
  WhenModalShows([](QDialog* dialog) {
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtSavedFileName"), "first session");
    QTest::mouseClick(Child<QWidget>(dialog, "cmdSave"), Qt::LeftButton);
  });
  Child<QAction>(&window, "mnuSaveOutput")->trigger();
  QVERIFY(QFile::exists(folder.filePath("first session.txt")));
  Child<QAction>(&window, "mnuClearOutput")->trigger();
  QVERIFY(window.Log().Text().empty());

  WhenModalShows([](QDialog* dialog) {
    ClickItemNamed(Child<QListWidget>(dialog, "filFile"), "first session.txt");
    QTest::mouseClick(Child<QWidget>(dialog, "cmdOpen"), Qt::LeftButton);
  });
  Child<QAction>(&window, "mnuOpenOutput")->trigger();
  QVERIFY(messages.warnings.empty());
  QCOMPARE(window.Log().Text(), log);
  QDir::setCurrent(previous_directory);
}

QTEST_MAIN(FirstRunTest)
#include "first_run_test.moc"
