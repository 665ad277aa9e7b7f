#include "app/work_progress_dialog.h"

#include <sched.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app/main_window.h"
#include "app/output_log_widget.h"
#include "catalog.h"
#include "data/data_import.h"
#include "data/stop_request.h"
#include "gui_test_support.h"

using quarn::testing::Child;
using quarn::testing::ClickCheckBox;
using quarn::testing::ClickItemNamed;
using quarn::testing::WhenModalShows;

namespace {

using namespace std::chrono_literals;

// Every progress dialog that shows: its text, whether it is modal, and the
// window it stands over.
class ProgressWatch : public QObject {
public:
  struct Shown {
    QString text;
    bool modal = false;
    QString over;
  };

  ProgressWatch() { qApp->installEventFilter(this); }
  ~ProgressWatch() override { qApp->removeEventFilter(this); }

  std::vector<Shown> shown;
  std::atomic<bool> any_shown{false};

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->objectName() == QStringLiteral("frmWorking")) {
      auto* dialog = static_cast<QWidget*>(watched);
      shown.push_back({Child<QLabel>(dialog, "lblWorking")->text(), dialog->isModal(),
                       dialog->parentWidget() != nullptr ? dialog->parentWidget()->objectName() : QString()});
      any_shown = true;
    }
    return QObject::eventFilter(watched, event);
  }
};

// Waits on the worker thread until `condition` holds, for at most ten
// seconds; false when it never did, as when the window thread stands still.
template <typename Condition>
bool WaitOnWorker(Condition condition) {
  const auto give_up = std::chrono::steady_clock::now() + 10s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

class PaintCounter : public QWidget {
public:
  std::atomic<int> paints{0};

protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

// A space-delimited file of `cases` lines: Var 1 to Var 5 items (0/1), Var 6
// the group (0 or 1), made from the line number so that every item varies.
std::string WriteDataFile(const QTemporaryDir& folder, const char* name, int cases) {
  const std::string path = folder.filePath(QString::fromLatin1(name)).toStdString();
  std::ofstream file(path, std::ios::binary);
  for (int line = 0; line < cases; ++line) {
    for (int item = 0; item < 5; ++item) file << ((line * (item + 3) / 7 + item) % 2) << ' ';
    file << (line % 3 == 0 ? 1 : 0) << "\r\n";
  }
  return path;
}

// Calls `action` with the progress dialog once it shows over the window in
// front (the analysis dialog, say, while that is modal).
QTimer* WhenProgressShows(const std::function<void(QDialog*)>& action) {
  auto* timer = new QTimer;
  timer->setInterval(1);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible() || dialog->objectName() != QStringLiteral("frmWorking")) return;
    timer->stop();
    timer->deleteLater();
    action(dialog);
  });
  timer->start();
  return timer;
}

// A file of 3,000,000 cases, Var 1 to Var 24 items (0/1) and Var 25 the
// group (0 or 1), big enough that its import and its analyses on one core
// last far longer than a click takes: 1,000 different lines written over
// and over.
std::string WriteBigDataFile(const QTemporaryDir& folder, const char* name) {
  std::string block;
  for (int line = 0; line < 1000; ++line) {
    for (int item = 0; item < 24; ++item) block += ((line * (item + 3) / 7 + item) % 2) == 0 ? "0 " : "1 ";
    block += line % 3 == 0 ? "1\r\n" : "0\r\n";
  }
  const std::string path = folder.filePath(QString::fromLatin1(name)).toStdString();
  std::ofstream file(path, std::ios::binary);
  for (int copy = 0; copy < 3000; ++copy) file.write(block.data(), static_cast<std::streamsize>(block.size()));
  return path;
}

// While it lives, the work of the window thread (and the threads it starts)
// runs on one core, as on a small machine: a long import stays long.
class OneCore {
public:
  OneCore() {
    sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &before_)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    sched_setaffinity(0, sizeof one, &one);
  }
  ~OneCore() { sched_setaffinity(0, sizeof before_, &before_); }
  OneCore(const OneCore&) = delete;
  OneCore& operator=(const OneCore&) = delete;

private:
  cpu_set_t before_{};
};

}  // namespace

class WorkProgressTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void workRunsOffTheWindowThreadWhileWindowsRepaint();
  void userInputDuringTheWorkReachesNoWindow();
  void failureOfTheWorkIsThrownAgain();
  void progressShowsOnlyForWorkThatOutlastsTheDelay();

  void longImportShowsProgressAndEndsAsAPlainImport();
  void longRefusedImportLeavesEverythingAsItWas();
  void longAnalysisShowsProgressOverItsDialogAndLogsAsAPlainRun();
  void longRefusedAnalysisKeepsTheDialogOpen();

  void cancelStopsTheWorkWithinASecond();
  void cancelledImportLeavesEverythingAsItWas();
  void cancelledAnalysisLeavesTheLogAndTheLastRun();

private:
  std::chrono::milliseconds delay_before_;
  std::unique_ptr<QTemporaryDir> folder_;
  QString directory_before_;
};

void WorkProgressTest::init() {
  delay_before_ = quarn::ProgressDelay();
  folder_ = std::make_unique<QTemporaryDir>();
  directory_before_ = QDir::currentPath();
  QDir::setCurrent(folder_->path());
}

void WorkProgressTest::cleanup() {
  quarn::SetProgressDelay(delay_before_);
  QDir::setCurrent(directory_before_);
  folder_.reset();
}

void WorkProgressTest::workRunsOffTheWindowThreadWhileWindowsRepaint() {
  PaintCounter window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  const int paints_before = window.paints;
  // Asked for on the window thread once the work has begun; the work waits
  // for the repaint, which only a window thread that handles its messages
  // can deliver.
  QTimer::singleShot(10ms, &window, [&window] { window.update(); });
  std::thread::id worker;
  bool repainted = false;
  quarn::RunOffUiThread(&window, QStringLiteral("Working..."), [&] {
    worker = std::this_thread::get_id();
    repainted = WaitOnWorker([&] { return window.paints > paints_before; });
  });
  QVERIFY(worker != std::thread::id());
  QVERIFY(worker != std::this_thread::get_id());
  QVERIFY(repainted);
}

void WorkProgressTest::userInputDuringTheWorkReachesNoWindow() {
  QPushButton button(QStringLiteral("Press"));
  button.show();
  QVERIFY(QTest::qWaitForWindowExposed(&button));
  QSignalSpy clicks(&button, &QPushButton::clicked);
  std::atomic<bool> input_sent{false};
  QTimer::singleShot(10ms, &button, [&] {
    QTest::mouseClick(&button, Qt::LeftButton);
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Space);
    input_sent = true;
  });
  bool sent = false;
  quarn::RunOffUiThread(&button, QStringLiteral("Working..."),
                        [&] { sent = WaitOnWorker([&] { return input_sent.load(); }); });
  QVERIFY(sent);
  QCOMPARE(clicks.count(), 0);
  // Once the work has ended the button takes clicks again.
  QTest::mouseClick(&button, Qt::LeftButton);
  QCOMPARE(clicks.count(), 1);
}

void WorkProgressTest::failureOfTheWorkIsThrownAgain() {
  QWidget window;
  bool caught = false;
  try {
    quarn::RunOffUiThread(&window, QStringLiteral("Working..."), [] { throw std::runtime_error("fault"); });
  } catch (const std::runtime_error& error) {
    caught = std::string(error.what()) == "fault";
  }
  QVERIFY(caught);
  // A result is handed back from the worker.
  QCOMPARE(quarn::ComputeOffUiThread(&window, QStringLiteral("Working..."), [] { return std::string("done"); }),
           std::string("done"));
}

void WorkProgressTest::progressShowsOnlyForWorkThatOutlastsTheDelay() {
  QWidget owner;
  owner.setObjectName(QStringLiteral("owner"));
  owner.show();
  ProgressWatch watch;

  quarn::SetProgressDelay(1h);
  quarn::RunOffUiThread(&owner, QStringLiteral("Working..."), [] { std::this_thread::sleep_for(20ms); });
  QVERIFY(watch.shown.empty());

  // The work goes on until its progress has shown, so a delay that never
  // runs out fails the test rather than passing it.
  quarn::SetProgressDelay(30ms);
  bool shown = false;
  quarn::RunOffUiThread(&owner, QStringLiteral("Working..."),
                        [&] { shown = WaitOnWorker([&] { return watch.any_shown.load(); }); });
  QVERIFY(shown);
  QCOMPARE(watch.shown.size(), std::size_t{1});
  QCOMPARE(watch.shown[0].text, QStringLiteral("Working..."));
  QVERIFY(watch.shown[0].modal);
  QCOMPARE(watch.shown[0].over, QStringLiteral("owner"));
  // It goes with the work.
  QCOMPARE(owner.findChildren<QDialog*>().size(), 0);
}

void WorkProgressTest::longImportShowsProgressAndEndsAsAPlainImport() {
  const std::string path = WriteDataFile(*folder_, "cases.txt", 400);
  quarn::testing::ScriptedMessages messages;
  quarn::MainWindow window(messages);
  window.Start(0ms);
  window.showNormal();
  window.Log().Append("before\r\n");
  quarn::SetProgressDelay(0ms);
  ProgressWatch watch;

  ClickItemNamed(Child<QListWidget>(&window, "filFile"), "cases.txt");
  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);

  QCOMPARE(watch.shown.size(), std::size_t{1});
  QCOMPARE(watch.shown[0].text, QStringLiteral("Importing data file..."));
  QCOMPARE(watch.shown[0].over, QStringLiteral("frmMain"));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QVERIFY(messages.warnings.empty());
  const quarn::DataSet plain = std::get<quarn::DataSet>(quarn::ImportDataFile(path, quarn::Delimiter::Space));
  const quarn::DataSet& data = window.Data();
  QCOMPARE(data.CaseCount(), 400);
  QCOMPARE(data.VariableCount(), plain.VariableCount());
  for (std::int32_t row = 1; row <= plain.CaseCount(); ++row) {
    for (std::int32_t variable = 1; variable <= plain.VariableCount(); ++variable) {
      QCOMPARE(data.Cell(row, variable), plain.Cell(row, variable));
    }
  }
  QCOMPARE(window.Log().Text(), "before\r\n" + quarn::ImportReport(path, plain));
  QCOMPARE(Child<QLabel>(&window, "lblCurrentFile")->text(), QStringLiteral("cases.txt"));
}

void WorkProgressTest::longRefusedImportLeavesEverythingAsItWas() {
  WriteDataFile(*folder_, "cases.txt", 10);
  {
    std::ofstream bad(folder_->filePath("bad.txt").toStdString(), std::ios::binary);
    bad << "1 2\r\n3 1e39\r\n";
  }
  quarn::testing::ScriptedMessages messages;
  quarn::MainWindow window(messages);
  window.Start(0ms);
  window.showNormal();
  auto* files = Child<QListWidget>(&window, "filFile");
  auto* import = Child<QWidget>(&window, "cmdImportData");
  ClickItemNamed(files, "cases.txt");
  QTest::mouseClick(import, Qt::LeftButton);
  const std::string log_before = window.Log().Text();
  quarn::SetProgressDelay(0ms);

  ClickItemNamed(files, "bad.txt");
  QTest::mouseClick(import, Qt::LeftButton);
  QCOMPARE(messages.warnings.size(), std::size_t{1});
  QCOMPARE(messages.warnings[0].title, std::string("Data Editor"));
  QCOMPARE(messages.warnings[0].text, std::string("Row 2 of Column 2 has an invalid entry for analysis."));
  QCOMPARE(window.Log().Text(), log_before);
  QCOMPARE(window.Data().CaseCount(), 10);
  QCOMPARE(Child<QLabel>(&window, "lblCurrentFile")->text(), QStringLiteral("cases.txt"));
}

void WorkProgressTest::longAnalysisShowsProgressOverItsDialogAndLogsAsAPlainRun() {
  const std::string path = WriteDataFile(*folder_, "cases.txt", 400);
  quarn::testing::ScriptedMessages messages;
  quarn::MainWindow window(messages);
  window.Start(0ms);
  window.showNormal();
  ClickItemNamed(Child<QListWidget>(&window, "filFile"), "cases.txt");
  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);
  quarn::SetProgressDelay(0ms);
  ProgressWatch watch;

  // Items 1 to 5 by the group in Var 6, strata printed: the report comes in
  // four appends.
  bool hidden = false;
  WhenModalShows([&hidden](QDialog* dialog) {
    auto* items = Child<QListWidget>(dialog, "lstItems");
    ClickCheckBox(items, 0);
    ClickCheckBox(items, 4);
    ClickCheckBox(Child<QListWidget>(dialog, "lstGroups"), 5);
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtReferenceValue"), "0");
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtFocalValue"), "1");
    QTest::mouseClick(Child<QWidget>(dialog, "chkPrintStrata"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    hidden = dialog->isHidden();
    if (!hidden) dialog->reject();
  });
  Child<QAction>(&window, "mnuDichotomousModels")->trigger();

  QVERIFY(messages.warnings.empty());
  QVERIFY(hidden);
  QCOMPARE(watch.shown.size(), std::size_t{1});
  QCOMPARE(watch.shown[0].text, QStringLiteral("Running analysis..."));
  QCOMPARE(watch.shown[0].over, QStringLiteral("frmDichotomous"));
  QCOMPARE(QApplication::overrideCursor(), nullptr);

  // The same import and run made straight into a log of their own.
  quarn::OutputLogWidget plain_log;
  const quarn::DataSet plain = std::get<quarn::DataSet>(quarn::ImportDataFile(path, quarn::Delimiter::Space));
  plain_log.Append(quarn::ImportReport(path, plain));
  quarn::AnalysisChoices choices;
  choices.checked_items = {1, 2, 3, 4, 5};
  choices.group_var = 6;
  choices.reference_text = "0";
  choices.focal_text = "1";
  choices.print_strata = true;
  QVERIFY(!quarn::RunAnalysis(*quarn::FindAnalysis("dif-dichotomous"), plain, choices, plain_log).has_value());
  QCOMPARE(window.Log().Text(), plain_log.Text());
}

void WorkProgressTest::longRefusedAnalysisKeepsTheDialogOpen() {
  WriteDataFile(*folder_, "cases.txt", 20);
  quarn::testing::ScriptedMessages messages;
  quarn::MainWindow window(messages);
  window.Start(0ms);
  window.showNormal();
  ClickItemNamed(Child<QListWidget>(&window, "filFile"), "cases.txt");
  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);
  const std::string log_before = window.Log().Text();
  quarn::SetProgressDelay(0ms);
  ProgressWatch watch;

  bool still_open = false;
  WhenModalShows([&still_open](QDialog* dialog) {
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    still_open = dialog->isVisible();
    dialog->reject();
  });
  Child<QAction>(&window, "mnuDescriptives")->trigger();

  QCOMPARE(watch.shown.size(), std::size_t{1});
  QVERIFY(still_open);
  QCOMPARE(messages.warnings.size(), std::size_t{1});
  QCOMPARE(messages.warnings[0].title, std::string("Analysis Error"));
  QCOMPARE(messages.warnings[0].text, std::string("At least one item must be selected."));
  QCOMPARE(window.Log().Text(), log_before);
}

// Given a stop request, the dialog has a Cancel button that sets it, and
// the WorkStopped the work then throws is thrown again once it has ended;
// Esc does the same. Without one there is no button. The clicks reach the
// progress dialog alone.
void WorkProgressTest::cancelStopsTheWorkWithinASecond() {
  quarn::SetProgressDelay(0ms);
  QWidget owner;
  owner.setObjectName(QStringLiteral("frmOwner"));
  owner.show();
  QVERIFY(QTest::qWaitForWindowExposed(&owner));
  quarn::StopRequest stop;
  stop.Request();  // cleared when the work starts
  for (const bool by_escape : {false, true}) {
    std::chrono::steady_clock::time_point cancelled;
    WhenProgressShows([&](QDialog* dialog) {
      cancelled = std::chrono::steady_clock::now();
      if (by_escape) {
        QTest::keyClick(dialog, Qt::Key_Escape);
      } else {
        QTest::mouseClick(Child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
      }
    });
    bool stopped = false;
    bool ran_to_its_end = false;
    try {
      quarn::RunOffUiThread(&owner, QStringLiteral("Working..."), [&] {
        // Ends by itself after ten seconds, so that a Cancel that never
        // arrives fails the test rather than hanging it.
        const auto give_up = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < give_up) {
          quarn::StopIfRequested(&stop);
          std::this_thread::sleep_for(1ms);
        }
        ran_to_its_end = true;
      }, &stop);
    } catch (const quarn::WorkStopped&) {
      stopped = true;
    }
    QVERIFY(stopped);
    QVERIFY(!ran_to_its_end);
    QVERIFY(std::chrono::steady_clock::now() - cancelled < 1s);
  }

  bool has_cancel = true;
  WhenModalShows([&has_cancel](QDialog* dialog) {
    has_cancel = dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel")) != nullptr;
  });
  quarn::RunOffUiThread(&owner, QStringLiteral("Working..."), [] { std::this_thread::sleep_for(200ms); });
  QVERIFY(!has_cancel);
}

// Cancel during the import of 3,000,000 cases ends it within a second and
// leaves the data set, the file's label and the log as they were, without a
// message; the next import reads the file whole.
void WorkProgressTest::cancelledImportLeavesEverythingAsItWas() {
  WriteDataFile(*folder_, "cases.txt", 10);
  WriteBigDataFile(*folder_, "big.txt");
  quarn::testing::ScriptedMessages messages;
  quarn::MainWindow window(messages);
  window.Start(0ms);
  window.showNormal();
  auto* files = Child<QListWidget>(&window, "filFile");
  auto* import = Child<QWidget>(&window, "cmdImportData");
  ClickItemNamed(files, "cases.txt");
  QTest::mouseClick(import, Qt::LeftButton);
  const std::string log_before = window.Log().Text();
  QCOMPARE(window.Data().CaseCount(), 10);
  quarn::SetProgressDelay(0ms);
  const OneCore one_core;

  ClickItemNamed(files, "big.txt");
  std::chrono::steady_clock::time_point cancelled;
  WhenProgressShows([&cancelled](QDialog* dialog) {
    cancelled = std::chrono::steady_clock::now();
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
  });
  QTest::mouseClick(import, Qt::LeftButton);
  const auto took = std::chrono::steady_clock::now() - cancelled;
  QVERIFY2(took < 1s, qPrintable(QString::number(std::chrono::duration<double>(took).count())));
  QVERIFY(messages.warnings.empty());
  QCOMPARE(window.Data().CaseCount(), 10);
  QCOMPARE(window.Log().Text(), log_before);
  QCOMPARE(Child<QLabel>(&window, "lblCurrentFile")->text(), QStringLiteral("cases.txt"));

  quarn::SetProgressDelay(1h);
  QTest::mouseClick(import, Qt::LeftButton);
  QCOMPARE(window.Data().CaseCount(), 3000000);
  QCOMPARE(Child<QLabel>(&window, "lblCurrentFile")->text(), QStringLiteral("big.txt"));
}

// Cancel during a dichotomous DIF run of 24 items over 3,000,000 cases ends
// it within a second: the log and the last run stay those of the run before,
// no message shows, and the dialog keeps its choices for the next OK.
void WorkProgressTest::cancelledAnalysisLeavesTheLogAndTheLastRun() {
  WriteBigDataFile(*folder_, "big.txt");
  quarn::testing::ScriptedMessages messages;
  quarn::MainWindow window(messages);
  window.Start(0ms);
  window.showNormal();
  ClickItemNamed(Child<QListWidget>(&window, "filFile"), "big.txt");
  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);
  QCOMPARE(window.Data().CaseCount(), 3000000);
  const std::size_t dichotomous = static_cast<std::size_t>(quarn::FindAnalysis("dif-dichotomous") - &quarn::Catalog()[0]);

  quarn::SetProgressDelay(1h);
  WhenModalShows([](QDialog* dialog) {
    auto* items = Child<QListWidget>(dialog, "lstItems");
    for (int item = 0; item < 24; ++item) ClickCheckBox(items, item);
    ClickCheckBox(Child<QListWidget>(dialog, "lstGroups"), 24);
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtReferenceValue"), "0");
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtFocalValue"), "1");
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    if (dialog->isVisible()) dialog->reject();
  });
  Child<QAction>(&window, "mnuDichotomousModels")->trigger();
  QVERIFY(messages.warnings.empty());
  const std::shared_ptr<const quarn::AnalysisRun> first_run = window.LastRun(dichotomous);
  QVERIFY(first_run != nullptr);
  QCOMPARE(first_run->Request.SelectedItems.size(), std::size_t{24});
  const std::string log_before = window.Log().Text();

  quarn::SetProgressDelay(0ms);
  const OneCore one_core;
  std::chrono::steady_clock::time_point cancelled;
  bool kept_choices = false;
  WhenModalShows([&](QDialog* dialog) {
    kept_choices = Child<QLineEdit>(dialog, "txtFocalValue")->text() == QStringLiteral("1");
    WhenProgressShows([&cancelled](QDialog* progress) {
      cancelled = std::chrono::steady_clock::now();
      QTest::mouseClick(Child<QPushButton>(progress, "cmdCancel"), Qt::LeftButton);
    });
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    if (dialog->isVisible()) dialog->reject();
  });
  Child<QAction>(&window, "mnuDichotomousModels")->trigger();
  const auto took = std::chrono::steady_clock::now() - cancelled;
  QVERIFY(kept_choices);
  QVERIFY2(took < 1s, qPrintable(QString::number(std::chrono::duration<double>(took).count())));
  QVERIFY(messages.warnings.empty());
  QCOMPARE(window.Log().Text(), log_before);
  QCOMPARE(window.LastRun(dichotomous), first_run);
  QCOMPARE(window.Data().CaseCount(), 3000000);
}

QTEST_MAIN(WorkProgressTest)
#include "work_progress_test.moc"
