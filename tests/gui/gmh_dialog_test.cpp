#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include "analysis/analysis_dialog.h"
#include "analysis/check_list_widget.h"
#include "catalog.h"
#include "gui_test_support.h"

using quarn::testing::Child;
using quarn::testing::ClickCheckBox;

namespace {

// Nine cases: Var 1 the group (0 reference, 1 and 2 focal, three each),
// Var 2 and Var 3 0/1 items.
quarn::DataSet ThreeGroups() {
  const float rows[9][3] = {{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0},
                            {1, 0, 1}, {2, 1, 1}, {2, 0, 0}, {2, 1, 0}};
  quarn::DataSet data(9, 3);
  for (std::int32_t row = 0; row < 9; ++row) {
    for (std::int32_t column = 0; column < 3; ++column) data.SetCell(row + 1, column + 1, rows[row][column]);
  }
  return data;
}

}  // namespace

class GmhDialogTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup() { delete dialog_; }
  void focalValuesAreAddedAndRemovedInTheList();
  void aFocalValueGivenTwiceIsRefusedAndOneFocalValueRuns();

private:
  void ChooseItemsAndGroup();
  void AddFocal(const char* value);

  quarn::DataSet data_ = ThreeGroups();
  quarn::testing::ScriptedMessages messages_;
  quarn::StringSink sink_;
  QPointer<quarn::AnalysisDialog> dialog_;
};

void GmhDialogTest::init() {
  messages_ = quarn::testing::ScriptedMessages{};
  sink_ = quarn::StringSink{};
  const quarn::CatalogEntry* entry = quarn::FindAnalysis("dif-gmh");
  dialog_ = new quarn::AnalysisDialog(
      quarn::DialogFeaturesOf(*entry), data_.VariableCount(),
      [this, entry](const quarn::AnalysisChoices& choices) { return quarn::RunAnalysis(*entry, data_, choices, sink_); },
      messages_);
  dialog_->show();
  if (!QTest::qWaitForWindowExposed(dialog_)) qFatal("dialog not shown");
}

void GmhDialogTest::ChooseItemsAndGroup() {
  auto* items = Child<quarn::CheckListWidget>(dialog_, "lstItems");
  ClickCheckBox(items, 1);
  ClickCheckBox(items, 2);
  ClickCheckBox(Child<quarn::CheckListWidget>(dialog_, "lstGroups"), 0);
  QTest::keyClicks(Child<QLineEdit>(dialog_, "txtReferenceValue"), "0");
}

void GmhDialogTest::AddFocal(const char* value) {
  QTest::keyClicks(Child<QLineEdit>(dialog_, "txtFocalValue"), value);
  QTest::mouseClick(Child<QPushButton>(dialog_, "cmdAddFocal"), Qt::LeftButton);
}

// 7 and 1 are added, 7 is removed again, and 2 is typed but not added: the
// run has the focal groups 1 and 2, in that order.
void GmhDialogTest::focalValuesAreAddedAndRemovedInTheList() {
  QCOMPARE(Child<QLabel>(dialog_, "lblFocal")->text(), QStringLiteral("Focal values:"));
  auto* list = Child<QListWidget>(dialog_, "lstFocalValues");
  ChooseItemsAndGroup();
  AddFocal("7");
  AddFocal("1");
  QCOMPARE(list->count(), 2);
  QVERIFY(Child<QLineEdit>(dialog_, "txtFocalValue")->text().isEmpty());
  list->setCurrentRow(0);
  QTest::mouseClick(Child<QPushButton>(dialog_, "cmdRemoveFocal"), Qt::LeftButton);
  QCOMPARE(list->count(), 1);
  QCOMPARE(list->item(0)->text(), QStringLiteral("1"));
  QTest::keyClicks(Child<QLineEdit>(dialog_, "txtFocalValue"), "2");

  QTest::mouseClick(Child<QPushButton>(dialog_, "cmdOK"), Qt::LeftButton);
  QVERIFY(messages_.warnings.empty());
  QVERIFY(dialog_->isHidden());
  const QString report = QString::fromStdString(sink_.Text());
  QVERIFY(report.contains(QStringLiteral("Reference Value = 0, Focal Value = 1,2\r\n")));
  QVERIFY(report.contains(QStringLiteral("Focal 1            1         3\r\n")));
  QVERIFY(report.contains(QStringLiteral("Focal 2            2         3\r\n")));
}

void GmhDialogTest::aFocalValueGivenTwiceIsRefusedAndOneFocalValueRuns() {
  ChooseItemsAndGroup();
  AddFocal("1");
  AddFocal("1");
  QTest::mouseClick(Child<QPushButton>(dialog_, "cmdOK"), Qt::LeftButton);
  QCOMPARE(messages_.warnings.size(), std::size_t{1});
  QCOMPARE(QString::fromStdString(messages_.warnings[0].text), QStringLiteral("The focal group value 1 is given twice."));
  QVERIFY(dialog_->isVisible());
  QVERIFY(sink_.Text().empty());

  auto* list = Child<QListWidget>(dialog_, "lstFocalValues");
  list->setCurrentRow(1);
  QTest::mouseClick(Child<QPushButton>(dialog_, "cmdRemoveFocal"), Qt::LeftButton);
  QTest::mouseClick(Child<QPushButton>(dialog_, "cmdOK"), Qt::LeftButton);
  QCOMPARE(messages_.warnings.size(), std::size_t{1});
  QVERIFY(dialog_->isHidden());
  const QString report = QString::fromStdString(sink_.Text());
  QVERIFY2(report.contains(QStringLiteral("Reference Value = 0, Focal Value = 1\r\n")), qPrintable(report));
  QVERIFY2(report.contains(QStringLiteral("Focal 1            1         3\r\n")), qPrintable(report));
}

QTEST_MAIN(GmhDialogTest)
#include "gmh_dialog_test.moc"
