#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <memory>

#include "app/main_window.h"
#include "gui_test_support.h"

using quarn::testing::Child;
using quarn::testing::ClickCheckBox;
using quarn::testing::ClickItemNamed;
using quarn::testing::WhenModalShows;

namespace {

// Runs the dichotomous DIF of items 1 to 24 by the group in Var 26 (0
// against 1) from the Analyses menu.
void RunDichotomousDif(quarn::MainWindow& window) {
  WhenModalShows([](QDialog* dialog) {
    auto* items = Child<QListWidget>(dialog, "lstItems");
    ClickCheckBox(items, 0);
    ClickCheckBox(items, 23);
    ClickCheckBox(Child<QListWidget>(dialog, "lstGroups"), 25);
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtReferenceValue"), "0");
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtFocalValue"), "1");
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    if (dialog->isVisible()) dialog->reject();
  });
  Child<QAction>(&window, "mnuDichotomousModels")->trigger();
}

// Types a name, picks a type and presses Save in the Export Results dialog.
void ExportAs(quarn::MainWindow& window, const QString& name, int type) {
  WhenModalShows([name, type](QDialog* dialog) {
    QCOMPARE(dialog->objectName(), QStringLiteral("frmExportResults"));
    auto* file_name = Child<QLineEdit>(dialog, "txtExportFileName");
    file_name->clear();
    QTest::keyClicks(file_name, name);
    Child<QComboBox>(dialog, "cboExportType")->setCurrentIndex(type);
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdSave"), Qt::LeftButton);
    if (dialog->isVisible()) dialog->reject();
  });
  Child<QAction>(&window, "mnuExportResults")->trigger();
}

QByteArray Contents(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

}  // namespace

class ExportResultsTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void ExportsTheLastRunAsCsvJsonAndHtml();

private:
  std::unique_ptr<QTemporaryDir> folder_;
  QString previous_directory_;
};

void ExportResultsTest::init() {
  folder_ = std::make_unique<QTemporaryDir>();
  QVERIFY(QFile::copy(QStringLiteral(QUARN_TEST_DATA) + "/data/verbal.txt", folder_->filePath("verbal.txt")));
  previous_directory_ = QDir::currentPath();
  QDir::setCurrent(folder_->path());
}

void ExportResultsTest::cleanup() {
  QDir::setCurrent(previous_directory_);
  folder_.reset();
}

// Disabled before any analysis has run and again after an import; after a
// run it writes that run in the chosen type without computing it again.
void ExportResultsTest::ExportsTheLastRunAsCsvJsonAndHtml() {
  quarn::testing::ScriptedMessages messages;
  quarn::MainWindow window(messages);
  quarn::testing::ShowStarted(window);
  auto* command = Child<QAction>(&window, "mnuExportResults");
  // The caption as a person reads it, without the "&" of its mnemonic.
  QCOMPARE(QString(command->text()).remove(QLatin1Char('&')), QStringLiteral("Export Results..."));
  QVERIFY(!command->isEnabled());
  ClickItemNamed(Child<QListWidget>(&window, "filFile"), "verbal.txt");
  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);
  QVERIFY(!command->isEnabled());

  RunDichotomousDif(window);
  QVERIFY(messages.warnings.empty());
  QVERIFY(command->isEnabled());
  const std::string log = window.Log().Text();

  ExportAs(window, QStringLiteral("verbal"), 0);
  auto* status = window.findChild<QStatusBar*>(QStringLiteral("staStatus"));
  QCOMPARE(status->currentMessage(), "Exported the results of Dichotomous Models as the CSV files verbal_*.csv in " +
                                         QDir::toNativeSeparators(QDir(folder_->path()).absolutePath()));
  const QByteArray items = Contents(folder_->filePath("verbal_items.csv"));
  QVERIFY(items.startsWith("variable,name,n_reference,n_focal,mh_chi,mh_chi_p,"));
  // Var 6 of the golden report verbal-dif-dichotomous.txt prints MH CHI 9.6032.
  QVERIFY2(items.contains("\r\n6,Var 6,243,73,9.6032"), quarn::testing::Seen(items).constData());
  QVERIFY(QFile::exists(folder_->filePath("verbal_run.csv")));

  ExportAs(window, QStringLiteral("verbal"), 1);
  QVERIFY2(Contents(folder_->filePath("verbal.json")).contains("\"analysis\": \"dif-dichotomous\""),
           quarn::testing::Seen(Contents(folder_->filePath("verbal.json"))).constData());
  ExportAs(window, QStringLiteral("page.html"), 2);
  QCOMPARE(status->currentMessage(), "Exported the results of Dichotomous Models to " +
                                         QDir::toNativeSeparators(QDir(folder_->path()).absoluteFilePath("page.html")));
  const QByteArray page = Contents(folder_->filePath("page.html"));
  QVERIFY(page.startsWith("<!DOCTYPE html>"));
  QCOMPARE(page.count("<svg"), 3);
  QVERIFY(messages.warnings.empty());
  // An export writes nothing to the log.
  QCOMPARE(window.Log().Text(), log);

  // Its list shows the files of the type chosen, those written just now.
  QStringList listed;
  WhenModalShows([&listed](QDialog* dialog) {
    auto* types = Child<QComboBox>(dialog, "cboExportType");
    auto* files = Child<QListWidget>(dialog, "filFile");
    for (int type = 0; type < types->count(); ++type) {
      types->setCurrentIndex(type);
      for (int row = 0; row < files->count(); ++row) listed.append(files->item(row)->text());
    }
    dialog->reject();
  });
  Child<QAction>(&window, "mnuExportResults")->trigger();
  QVERIFY2(listed.contains(QStringLiteral("verbal_items.csv")), quarn::testing::Seen(listed).constData());
  QCOMPARE(listed.filter(QStringLiteral(".csv")).size(), listed.size() - 2);
  QVERIFY(listed.endsWith(QStringLiteral("page.html")));
  QVERIFY2(listed.contains(QStringLiteral("verbal.json")), quarn::testing::Seen(listed).constData());
  QVERIFY2(!listed.contains(QStringLiteral("verbal.txt")), quarn::testing::Seen(listed).constData());

  ExportAs(window, QString(), 1);
  QCOMPARE(messages.warnings.size(), std::size_t{1});
  QCOMPARE(messages.warnings[0].title, std::string("Export Results"));
  QCOMPARE(messages.warnings[0].text, std::string("A file name has not been provided."));

  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);
  QVERIFY(!command->isEnabled());
}

QTEST_MAIN(ExportResultsTest)
#include "export_results_test.moc"
