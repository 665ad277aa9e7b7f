#include <QAbstractButton>
#include <QApplication>
#include <QMap>
#include <QLabel>
#include <QTest>

#include "data/navigate_dialog.h"
#include "gui_test_support.h"

using quarn::DataSet;
using quarn::NavigateDialog;
using quarn::testing::Child;

namespace {

// Presses the named buttons in turn and gives "row,column:cell" as the labels show it.
QString AfterPressing(NavigateDialog& dialog, const QStringList& buttons) {
  for (const QString& button : buttons) {
    QTest::mouseClick(Child<QWidget>(&dialog, button.toLatin1().constData()), Qt::LeftButton);
  }
  return Child<QLabel>(&dialog, "lblRow")->text() + "," + Child<QLabel>(&dialog, "lblColumn")->text() + ":" +
         Child<QLabel>(&dialog, "lblCell")->text();
}

// Two cases of three variables: 0 and 2.5 / missing and 0.1 / 12345678 and
// 0 (a cell a short line lacks stays 0).
DataSet SmallData() {
  DataSet data(2, 3);
  data.SetCell(1, 1, 0.0f);
  data.SetCell(1, 2, 2.5f);
  data.SetCell(1, 3, 12345678.0f);
  data.SetCell(2, 1, quarn::MISSING_CODE);
  data.SetCell(2, 2, 0.1f);
  data.SetCell(2, 3, 0.0f);
  return data;
}

}  // namespace

class NavigateDialogTest : public QObject {
  Q_OBJECT

private slots:
  void ShowsTheSizeAndStartsAtTheFirstCell();
  void ButtonsMoveWithinTheDataSet_data();
  void ButtonsMoveWithinTheDataSet();
  void WithoutDataNoButtonMoves();
};

void NavigateDialogTest::ShowsTheSizeAndStartsAtTheFirstCell() {
  const DataSet data = SmallData();
  NavigateDialog dialog(data);
  QCOMPARE(dialog.objectName(), QStringLiteral("frmNavigate"));
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Navigate Data File"));
  QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
  QCOMPARE(Child<QLabel>(&dialog, "lblNumberOfRows")->text(), QStringLiteral("Number of rows: 2"));
  QCOMPARE(Child<QLabel>(&dialog, "lblNumberOfColumns")->text(), QStringLiteral("Number of columns: 3"));
  QCOMPARE(AfterPressing(dialog, {}), QStringLiteral("Row: 1,Column: 1:0"));
  const struct {
    const char* name;
    const char* caption;
  } buttons[] = {{"cmdUp", "Up"}, {"cmdDown", "Down"}, {"cmdLeft", "Left"}, {"cmdRight", "Right"}};
  for (const auto& button : buttons) {
    auto* widget = Child<QAbstractButton>(&dialog, button.name);
    QCOMPARE(widget->text(), QString::fromLatin1(button.caption));
    QCOMPARE(widget->parentWidget()->objectName(), QStringLiteral("fraNavigate"));
  }
  QVERIFY(Child<QLabel>(&dialog, "lblCell")->alignment() & Qt::AlignHCenter);
}

void NavigateDialogTest::ButtonsMoveWithinTheDataSet_data() {
  QTest::addColumn<QStringList>("buttons");
  QTest::addColumn<QString>("shown");
  // Cell texts in the general number format of 32-bit floats (7 significant digits).
  QTest::newRow("right") << QStringList{"cmdRight"} << "Row: 1,Column: 2:2.5";
  QTest::newRow("seven digits") << QStringList{"cmdRight", "cmdRight"} << "Row: 1,Column: 3:1.234568E+07";
  QTest::newRow("right edge") << QStringList{"cmdRight", "cmdRight", "cmdRight"} << "Row: 1,Column: 3:1.234568E+07";
  QTest::newRow("missing") << QStringList{"cmdDown"} << "Row: 2,Column: 1:.";
  QTest::newRow("bottom edge") << QStringList{"cmdDown", "cmdDown"} << "Row: 2,Column: 1:.";
  QTest::newRow("stored float") << QStringList{"cmdDown", "cmdRight"} << "Row: 2,Column: 2:0.1";
  QTest::newRow("short line's zero") << QStringList{"cmdDown", "cmdRight", "cmdRight"} << "Row: 2,Column: 3:0";
  QTest::newRow("back up and left") << QStringList{"cmdDown", "cmdRight", "cmdUp", "cmdLeft"}
                                    << "Row: 1,Column: 1:0";
  QTest::newRow("top and left edges") << QStringList{"cmdUp", "cmdLeft"} << "Row: 1,Column: 1:0";
}

// The buttons, and the arrow keys of their directions pressed while a button
// has the focus, move alike.
void NavigateDialogTest::ButtonsMoveWithinTheDataSet() {
  QFETCH(QStringList, buttons);
  QFETCH(QString, shown);
  const DataSet data = SmallData();
  NavigateDialog dialog(data);
  QCOMPARE(AfterPressing(dialog, buttons), shown);

  NavigateDialog by_keys(data);
  by_keys.show();
  by_keys.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&by_keys));
  Child<QWidget>(&by_keys, "cmdUp")->setFocus();
  const QMap<QString, Qt::Key> arrows{
      {"cmdUp", Qt::Key_Up}, {"cmdDown", Qt::Key_Down}, {"cmdLeft", Qt::Key_Left}, {"cmdRight", Qt::Key_Right}};
  for (const QString& button : buttons) QTest::keyClick(QApplication::focusWidget(), arrows[button]);
  QCOMPARE(AfterPressing(by_keys, {}), shown);
}

void NavigateDialogTest::WithoutDataNoButtonMoves() {
  const DataSet empty;
  NavigateDialog dialog(empty);
  QCOMPARE(Child<QLabel>(&dialog, "lblNumberOfRows")->text(), QStringLiteral("Number of rows: 0"));
  QCOMPARE(Child<QLabel>(&dialog, "lblNumberOfColumns")->text(), QStringLiteral("Number of columns: 0"));
  QCOMPARE(AfterPressing(dialog, {"cmdDown", "cmdRight", "cmdUp", "cmdLeft", "cmdDown"}),
           QStringLiteral("Row: 1,Column: 1:"));
}

QTEST_MAIN(NavigateDialogTest)
#include "navigate_dialog_test.moc"
