// Dialogs on screens smaller than they are: their place within the screen's
// free area, and an analysis dialog made smaller than its controls, whose
// controls scroll while OK and Cancel stay in view.

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include "analysis/analysis_dialog.h"
#include "app/fitted_dialog.h"
#include "catalog.h"
#include "gui_test_support.h"

using quarn::testing::Child;

class FittedDialogTest : public QObject {
  Q_OBJECT

private slots:
  void placeIsWithinTheFreeArea_data();
  void placeIsWithinTheFreeArea();
  void aDialogSmallerThanItsControlsScrollsThemAndKeepsItsButtons();
};

void FittedDialogTest::placeIsWithinTheFreeArea_data() {
  QTest::addColumn<QSize>("wanted");
  QTest::addColumn<QPoint>("centre");
  QTest::addColumn<QRect>("expected");
  // A free area of 800 x 470 below a panel of 30 pixels (a 1600 x 1000
  // screen at a scale factor of 2), a frame of 4 pixels and a title bar of
  // 24: the room is x 4 to 795 and y 54 to 495. Centred as QRect centres, on
  // (left + right) / 2, so that 400 pixels about 400 start at 201.
  QTest::newRow("fits, centred") << QSize(400, 300) << QPoint(400, 265) << QRect(201, 116, 400, 300);
  QTest::newRow("too tall: as tall as the room") << QSize(560, 620) << QPoint(400, 265) << QRect(121, 54, 560, 442);
  QTest::newRow("too wide and tall") << QSize(900, 700) << QPoint(400, 265) << QRect(4, 54, 792, 442);
  QTest::newRow("off the right edge: moved in") << QSize(400, 300) << QPoint(780, 265) << QRect(396, 116, 400, 300);
  QTest::newRow("above the top: moved down") << QSize(400, 300) << QPoint(400, 0) << QRect(201, 54, 400, 300);
}

void FittedDialogTest::placeIsWithinTheFreeArea() {
  QFETCH(QSize, wanted);
  QFETCH(QPoint, centre);
  QFETCH(QRect, expected);
  QCOMPARE(quarn::FittedPlace(wanted, centre, QRect(0, 30, 800, 470), QMargins(4, 24, 4, 4)), expected);
}

// The dichotomous dialog at 800 x 400: its body scrolls to its last control,
// and OK and Cancel lie wholly inside the dialog.
void FittedDialogTest::aDialogSmallerThanItsControlsScrollsThemAndKeepsItsButtons() {
  quarn::testing::ScriptedMessages messages;
  quarn::AnalysisDialog dialog(quarn::DialogFeaturesOf(*quarn::FindAnalysis("dif-dichotomous")), 30, {}, messages);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  auto* body = dialog.findChild<QScrollArea*>(QStringLiteral("scrBody"));
  QVERIFY(body != nullptr);
  QCOMPARE(body->verticalScrollBar()->maximum(), 0);
  dialog.resize(800, 400);
  QTRY_VERIFY(body->verticalScrollBar()->maximum() > 0);
  for (const char* button : {"cmdOK", "cmdCancel"}) {
    auto* widget = Child<QPushButton>(&dialog, button);
    QVERIFY(dialog.rect().contains(QRect(widget->mapTo(&dialog, QPoint(0, 0)), widget->size())));
  }
  auto* last = Child<QWidget>(&dialog, "fraPurification");
  body->ensureWidgetVisible(last, 0, 0);
  const QRect shown(last->mapTo(body->viewport(), QPoint(0, 0)), last->size());
  QVERIFY(body->viewport()->rect().contains(shown.bottomLeft()));
}

QTEST_MAIN(FittedDialogTest)
#include "fitted_dialog_test.moc"
