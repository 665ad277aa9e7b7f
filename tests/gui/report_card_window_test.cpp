#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <memory>

#include "app/main_window.h"
#include "graphs/graph_window.h"
#include "graphs/report_card_window.h"
#include "gui_test_support.h"

using quarn::testing::Child;
using quarn::testing::ClickCheckBox;
using quarn::testing::ClickItemNamed;
using quarn::testing::WhenModalShows;

namespace {

// Items 1 to 24 of verbal.txt by the group in Var 26, reference 0, focal 1.
QTimer* FillDichotomousDialog() {
  return WhenModalShows([](QDialog* dialog) {
    auto* items = Child<QListWidget>(dialog, "lstItems");
    ClickCheckBox(items, 0);
    ClickCheckBox(items, 23);
    ClickCheckBox(Child<QListWidget>(dialog, "lstGroups"), 25);
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtReferenceValue"), "0");
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtFocalValue"), "1");
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    if (dialog->isVisible()) dialog->reject();
  });
}

void ShowWithVerbalImported(quarn::MainWindow& window) {
  window.Start(std::chrono::milliseconds(0));
  window.showNormal();
  ClickItemNamed(Child<QListWidget>(&window, "filFile"), "verbal.txt");
  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);
}

QString FirstItem(QTableWidget* table) { return table->item(0, 0)->text(); }

void ClickHeading(QTableWidget* table, int column) {
  QHeaderView* header = table->horizontalHeader();
  const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

}  // namespace

class ReportCardWindowTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void ReportCardListsEveryItemSortedByAnyColumn();
  void DeltaPlotOpensFromTheGraphsMenu();

private:
  std::unique_ptr<QTemporaryDir> folder_;
  QString previous_directory_;
};

void ReportCardWindowTest::init() {
  folder_ = std::make_unique<QTemporaryDir>();
  QVERIFY(QFile::copy(QStringLiteral(QUARN_TEST_DATA) + "/data/verbal.txt", folder_->filePath("verbal.txt")));
  previous_directory_ = QDir::currentPath();
  QDir::setCurrent(folder_->path());
}

void ReportCardWindowTest::cleanup() {
  QDir::setCurrent(previous_directory_);
  folder_.reset();
}

// Before the analysis has run, the card's command opens its dialog; the card
// then lists the run's 24 items. From the golden report
// verbal-dif-dichotomous.txt: MH CHI runs from 0.0013 (Var 7) to 9.6032
// (Var 6); six items have MH CHI above 3.841 (p below 0.05), four the CDR
// flag, none ETS class C; the delta plot flags none (case verbal-norm of
// tests/data_files/peers/delta-plot.csv). The report is not written.
void ReportCardWindowTest::ReportCardListsEveryItemSortedByAnyColumn() {
  quarn::testing::ScriptedMessages messages;
  quarn::MainWindow window(messages);
  ShowWithVerbalImported(window);
  const std::string log_before = window.Log().Text();

  FillDichotomousDialog();
  Child<QAction>(&window, "mnuReportCardDichotomous")->trigger();
  QCOMPARE(window.Log().Text(), log_before);
  auto* card = Child<quarn::ReportCardWindow>(&window, "frmReportCard");
  auto* table = Child<QTableWidget>(card, "tblReportCard");
  QCOMPARE(table->rowCount(), 24);
  QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("MH CHI"));
  QCOMPARE(FirstItem(table), QStringLiteral("Var 1"));
  QCOMPARE(Child<QLabel>(card, "lblItemsFlagged")->text(),
           QStringLiteral("Items flagged: 6 of 24 (MH 6, CDR 4, ETS C 0, delta plot 0)"));

  ClickHeading(table, 1);
  const QString first_sorted = FirstItem(table);
  ClickHeading(table, 1);
  const QString then_reversed = FirstItem(table);
  // One click sorts by the column, the next reverses the order.
  const QString ends = first_sorted + QLatin1Char(' ') + then_reversed;
  QVERIFY2(ends == QStringLiteral("Var 7 Var 6") || ends == QStringLiteral("Var 6 Var 7"), qPrintable(ends));

  QTest::mouseClick(Child<QPushButton>(card, "cmdCopyReportCard"), Qt::LeftButton);
  const QStringList copied = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QCOMPARE(copied.size(), 25);
  QVERIFY(copied[0].startsWith(QStringLiteral("Item\tMH CHI\tMH LOR\tMH D-DIF")));
  QVERIFY(copied[1].startsWith(then_reversed + QLatin1Char('\t')));

  QPointer<QWidget> open_card = card;
  QTest::keyClick(table, Qt::Key_Escape);
  QTRY_VERIFY(open_card.isNull());
  QVERIFY(messages.warnings.empty());
}

// The delta plot of the last run: every item's point, none flagged at the
// normal threshold (case verbal-norm of the peer table).
void ReportCardWindowTest::DeltaPlotOpensFromTheGraphsMenu() {
  quarn::testing::ScriptedMessages messages;
  quarn::MainWindow window(messages);
  ShowWithVerbalImported(window);
  FillDichotomousDialog();
  Child<QAction>(&window, "mnuGraphDichotomousDeltaPlot")->trigger();
  auto* graph = Child<quarn::GraphWindow>(&window, "frmGraph");
  const quarn::PlotData& plot = graph->Plot();
  QVERIFY(plot.Scatter.has_value());
  QCOMPARE(plot.Scatter->Series.size(), std::size_t{1});
  QCOMPARE(plot.Scatter->Series[0].Points.size(), std::size_t{24});
  QCOMPARE(plot.Scatter->Lines.size(), std::size_t{3});
  QVERIFY(plot.Note.find("; 0 of 24 items flagged") != std::string::npos);
  QVERIFY(messages.warnings.empty());
}

QTEST_MAIN(ReportCardWindowTest)
#include "report_card_window_test.moc"
