#include <QAction>
#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <memory>

#include "app/main_window.h"
#include "catalog.h"
#include "graphs/graph_window.h"
#include "gui_test_support.h"

using quarn::testing::Child;
using quarn::testing::ClickCheckBox;
using quarn::testing::ClickItemNamed;
using quarn::testing::WhenModalShows;

namespace {

// Fills a group analysis dialog with items 1 to `last_item` (a range), the
// group in Var 26 with reference 0 and focal 1, and presses OK. Records the
// dialog's name and caption, and closes it if OK left it open.
struct FilledDialog {
  QString name;
  QString caption;
};
QTimer* FillAndRun(FilledDialog& seen, int last_item) {
  return WhenModalShows([&seen, last_item](QDialog* dialog) {
    seen = {dialog->objectName(), dialog->windowTitle()};
    if (last_item > 0) {
      auto* items = Child<QListWidget>(dialog, "lstItems");
      ClickCheckBox(items, 0);
      ClickCheckBox(items, last_item - 1);
    }
    ClickCheckBox(Child<QListWidget>(dialog, "lstGroups"), 25);
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtReferenceValue"), "0");
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtFocalValue"), "1");
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    if (dialog->isVisible()) dialog->reject();
  });
}

QList<quarn::GraphWindow*> GraphWindows(QWidget*) { return quarn::testing::OpenGraphWindows(); }

}  // namespace

class GraphMenuTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void LogOddsRatiosOpenFromTheDialogOfTheirAnalysis();
  void RefusedChoicesOpenNoGraph();
  void EveryGraphCommandOpensTheDialogOfItsAnalysis();
  void AGraphAfterItsAnalysisDrawsTheLastRunWithoutAsking();
  void GraphWindowsStayOverTheWindowAreListedAndMarkedOutOfDate();
  void AnalysisNotesFollowTheReportInOneBox();

private:
  std::unique_ptr<QTemporaryDir> folder_;
  QString previous_directory_;
};

void GraphMenuTest::init() {
  folder_ = std::make_unique<QTemporaryDir>();
  QVERIFY(QFile::copy(QStringLiteral(QUARN_TEST_DATA) + "/data/verbal.txt", folder_->filePath("verbal.txt")));
  previous_directory_ = QDir::currentPath();
  QDir::setCurrent(folder_->path());
}

void GraphMenuTest::cleanup() {
  QDir::setCurrent(previous_directory_);
  folder_.reset();
}

// verbal.txt, items 1 to 24 by the group in Var 26: Var 6 has MH LOR 1.0579
// and ETS class B in the golden report verbal-dif-dichotomous.txt.
void GraphMenuTest::LogOddsRatiosOpenFromTheDialogOfTheirAnalysis() {
  quarn::testing::ScriptedMessages messages;
  quarn::MainWindow window(messages);
  quarn::testing::ShowStarted(window);
  quarn::testing::ImportListed(window, "verbal.txt");
  const std::string log_before = window.Log().Text();

  FilledDialog seen;
  FillAndRun(seen, 24);
  Child<QAction>(&window, "mnuGraphDichotomousLogOddsRatios")->trigger();
  QVERIFY(messages.warnings.empty());
  QCOMPARE(seen.name, QStringLiteral("frmDichotomous"));
  QCOMPARE(seen.caption, QStringLiteral("Dichotomous Models"));
  QList<quarn::GraphWindow*> graphs = GraphWindows(&window);
  QCOMPARE(graphs.size(), 1);
  QPointer<quarn::GraphWindow> first = graphs[0];
  QVERIFY(first->isVisible());
  QVERIFY(!first->isModal());
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
  QVERIFY(first->Chart()->title().startsWith(QStringLiteral("Item Log Odds Ratios: MH")));
  bool found_var6 = false;
  for (const quarn::PlotSeries& series : first->Plot().Series) {
    for (const quarn::PlotPoint& point : series.Points) {
      if (point.Slot != 5) continue;
      QCOMPARE(series.Name, std::string("ETS B"));
      QCOMPARE(point.Value, 1.0579);
      found_var6 = true;
    }
  }
  QVERIFY(found_var6);
  // A graph writes nothing to the log.
  QCOMPARE(window.Log().Text(), log_before);

  // A second graph opens beside the first.
  FillAndRun(seen, 3);
  Child<QAction>(&window, "mnuGraphPolytomousLogOddsRatios")->trigger();
  QVERIFY(messages.warnings.empty());
  QCOMPARE(seen.name, QStringLiteral("frmPolytomous"));
  graphs = GraphWindows(&window);
  QCOMPARE(graphs.size(), 2);
  QVERIFY(!first.isNull() && first->isVisible());

  // Closing a graph window frees it; the other stays.
  first->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(first.isNull());
  QCOMPARE(GraphWindows(&window).size(), 1);
}

void GraphMenuTest::RefusedChoicesOpenNoGraph() {
  quarn::testing::ScriptedMessages messages;
  quarn::MainWindow window(messages);
  quarn::testing::ShowStarted(window);
  quarn::testing::ImportListed(window, "verbal.txt");

  FilledDialog seen;
  FillAndRun(seen, 0);
  Child<QAction>(&window, "mnuGraphDichotomousDifferences")->trigger();
  QCOMPARE(messages.warnings.size(), std::size_t{1});
  QCOMPARE(messages.warnings[0].title, std::string("Analysis Error"));
  QCOMPARE(GraphWindows(&window).size(), 0);
}

void GraphMenuTest::EveryGraphCommandOpensTheDialogOfItsAnalysis() {
  quarn::testing::ScriptedMessages messages;
  quarn::MainWindow window(messages);
  quarn::testing::ShowStarted(window);
  // Every graph of the catalog, so that a graph added to an analysis is
  // checked too; the count keeps the table from going empty unseen.
  int commands = 0;
  for (const quarn::CatalogEntry& entry : quarn::Catalog()) {
    for (const quarn::GraphEntry& graph : entry.graphs) {
      FilledDialog seen;
      WhenModalShows([&seen](QDialog* dialog) {
        seen = {dialog->objectName(), dialog->windowTitle()};
        dialog->reject();
      });
      Child<QAction>(&window, std::string(graph.command_name).c_str())->trigger();
      QCOMPARE(seen.name, QString::fromUtf8(entry.form_name.data(), entry.form_name.size()));
      QCOMPARE(seen.caption, QString::fromUtf8(entry.caption.data(), entry.caption.size()));
      ++commands;
    }
  }
  QCOMPARE(commands, 18);
  QVERIFY(messages.warnings.empty());
  QCOMPARE(GraphWindows(&window).size(), 0);
}

// Once the analysis has run from the Analyses menu, its graphs are drawn from
// that run: no dialog opens and the log keeps the one report. An import
// discards the run, so the next graph asks again.
void GraphMenuTest::AGraphAfterItsAnalysisDrawsTheLastRunWithoutAsking() {
  quarn::testing::ScriptedMessages messages;
  quarn::MainWindow window(messages);
  quarn::testing::ShowStarted(window);
  quarn::testing::ImportListed(window, "verbal.txt");

  FilledDialog seen;
  FillAndRun(seen, 24);
  Child<QAction>(&window, "mnuDichotomousModels")->trigger();
  QCOMPARE(seen.name, QStringLiteral("frmDichotomous"));
  const std::string log_after_report = window.Log().Text();
  QVERIFY2(log_after_report.find("DIF STATISTICS: DICHOTOMOUS ITEMS") != std::string::npos,
           quarn::testing::Seen(log_after_report).constData());

  FilledDialog not_seen;
  QTimer* watch = WhenModalShows([&not_seen](QDialog* dialog) {
    not_seen = {dialog->objectName(), dialog->windowTitle()};
    dialog->reject();
  });
  Child<QAction>(&window, "mnuGraphDichotomousDifferences")->trigger();
  QVERIFY(not_seen.name.isEmpty());
  delete watch;
  QList<quarn::GraphWindow*> graphs = GraphWindows(&window);
  QCOMPARE(graphs.size(), 1);
  // Var 6's first conditional difference in the report is 0.06.
  QCOMPARE(graphs[0]->Plot().Series.size(), std::size_t{24});
  QCOMPARE(graphs[0]->Plot().Series[5].Points.front().Value, 0.06);
  QCOMPARE(window.Log().Text(), log_after_report);

  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);
  FilledDialog asked;
  WhenModalShows([&asked](QDialog* dialog) {
    asked = {dialog->objectName(), dialog->windowTitle()};
    dialog->reject();
  });
  Child<QAction>(&window, "mnuGraphDichotomousDifferences")->trigger();
  QCOMPARE(asked.name, QStringLiteral("frmDichotomous"));
  QCOMPARE(GraphWindows(&window).size(), 1);
}

// Graph windows are windows of their own (a window of the main window would
// be minimized with it, and might hide it when maximized), cascaded below the
// import controls and within the screen; a new one takes the focus. The
// Window menu lists them and brings one forward; Group Curves draws any item
// of the run; an import marks open graphs out of date; Esc, Ctrl+W and the
// Window menu's Close All close them.
void GraphMenuTest::GraphWindowsStayOverTheWindowAreListedAndMarkedOutOfDate() {
  quarn::testing::ScriptedMessages messages;
  quarn::MainWindow window(messages);
  quarn::testing::ShowStarted(window);
  window.move(100, 80);
  ClickItemNamed(Child<QListWidget>(&window, "filFile"), "verbal.txt");
  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);
  FilledDialog seen;
  FillAndRun(seen, 24);
  Child<QAction>(&window, "mnuDichotomousModels")->trigger();
  Child<QAction>(&window, "mnuGraphDichotomousLogOddsRatios")->trigger();
  Child<QAction>(&window, "mnuGraphDichotomousGroupCurves")->trigger();
  QList<quarn::GraphWindow*> graphs = GraphWindows(&window);
  QCOMPARE(graphs.size(), 2);
  auto* controls = Child<QWidget>(&window, "fraSelectData");
  const int below_controls = controls->mapToGlobal(QPoint(0, controls->height())).y();
  for (quarn::GraphWindow* graph : graphs) {
    QCOMPARE(graph->windowType(), Qt::Window);
    QVERIFY(graph->parentWidget() == nullptr);
    QVERIFY(graph->frameGeometry().top() >= below_controls);
    QVERIFY(window.screen()->availableGeometry().contains(graph->frameGeometry()));
  }
  QVERIFY(graphs[0]->pos() != graphs[1]->pos());
  QTRY_COMPARE(QApplication::activeWindow(), graphs.last());

  // The group curves list every item; choosing Var 16 draws Var 16.
  quarn::GraphWindow* curves = graphs[0]->findChild<QComboBox*>("cmbGraphItem") != nullptr ? graphs[0] : graphs[1];
  auto* items = Child<QComboBox>(curves, "cmbGraphItem");
  QCOMPARE(items->count(), 24);
  QVERIFY2(curves->Plot().Title.find("of Var 1 (") != std::string::npos,
           quarn::testing::Seen(curves->Plot().Title).constData());
  items->setCurrentIndex(15);
  QVERIFY2(curves->Plot().Title.find("of Var 16 (") != std::string::npos,
           quarn::testing::Seen(curves->Plot().Title).constData());

  QMenu* windows = Child<QMenu>(&window, "mnuWindow");
  emit windows->aboutToShow();
  QList<QAction*> listed;
  for (QAction* action : windows->actions()) {
    if (action->objectName() == QStringLiteral("mnuWindowGraph")) listed.append(action);
  }
  QCOMPARE(listed.size(), 2);
  listed[0]->trigger();


  const auto keys_close = [](quarn::GraphWindow* graph, QKeySequence keys) {
    QPointer<quarn::GraphWindow> alive(graph);
    graph->activateWindow();
    if (!QTest::qWaitForWindowActive(graph)) return false;
    QTest::keySequence(graph, keys);
    return graph->isHidden();
  };
  QVERIFY(keys_close(graphs[0], QKeySequence(Qt::Key_Escape)));
  Child<QAction>(&window, "mnuGraphDichotomousLogOddsRatios")->trigger();
  QCOMPARE(GraphWindows(&window).size(), 2);
  QVERIFY(keys_close(GraphWindows(&window).last(), QKeySequence(QStringLiteral("Ctrl+W"))));
  Child<QAction>(&window, "mnuGraphDichotomousLogOddsRatios")->trigger();
  QCOMPARE(GraphWindows(&window).size(), 2);

  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);
  for (quarn::GraphWindow* graph : GraphWindows(&window)) {
    QVERIFY(graph->IsOutOfDate());
    QVERIFY(graph->windowTitle().startsWith(QStringLiteral("[out of date] ")));
    QVERIFY(!Child<QLabel>(graph, "lblOutOfDate")->isHidden());
  }

  emit windows->aboutToShow();
  QAction* close_all = Child<QAction>(&window, "mnuCloseAllGraphs");
  QVERIFY(close_all->isEnabled());
  close_all->trigger();
  QVERIFY(GraphWindows(&window).isEmpty());
  emit windows->aboutToShow();
  QVERIFY(!Child<QAction>(&window, "mnuCloseAllGraphs")->isEnabled());
}

// Items 1 to 26 of verbal.txt take in the anger score (Var 25, not 0/1) and
// the grouping variable (Var 26): the report is written as the rules say and
// one box after it tells both.
void GraphMenuTest::AnalysisNotesFollowTheReportInOneBox() {
  quarn::testing::ScriptedMessages messages;
  quarn::MainWindow window(messages);
  quarn::testing::ShowStarted(window);
  quarn::testing::ImportListed(window, "verbal.txt");
  FilledDialog seen;
  FillAndRun(seen, 26);
  Child<QAction>(&window, "mnuDichotomousModels")->trigger();
  QVERIFY2(window.Log().Text().find("DIF STATISTICS: DICHOTOMOUS ITEMS") != std::string::npos,
           quarn::testing::Seen(window.Log().Text()).constData());
  QCOMPARE(messages.warnings.size(), std::size_t{1});
  QCOMPARE(messages.warnings[0].title, std::string("Analysis Notes"));
  QVERIFY2(messages.warnings[0].text.find("Item 25 has 316 responses other than 0 and 1.") != std::string::npos,
           quarn::testing::Seen(messages.warnings[0].text).constData());
  QVERIFY2(messages.warnings[0].text.find("The grouping variable, Column 26, is also one of the items.") != std::string::npos,
           quarn::testing::Seen(messages.warnings[0].text).constData());
}

QTEST_MAIN(GraphMenuTest)
#include "graph_menu_test.moc"
