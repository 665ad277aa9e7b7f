#include "descriptive/variables_dialog.h"

#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <vector>

#include "analysis/check_list_widget.h"
#include "data/twips_widget.h"
#include "catalog.h"
#include "gui_test_support.h"

using quarn::testing::CheckedRows;
using quarn::testing::Child;
using quarn::testing::ClickCheckBox;
using quarn::testing::PressSpaceOn;
using quarn::testing::Rows;

namespace {

// Keeps the text and notes the pointer shape at every append.
class CursorRecordingSink : public quarn::StringSink {
public:
  void Append(std::string_view text) override {
    const QCursor* cursor = QApplication::overrideCursor();
    shapes.push_back(cursor != nullptr ? cursor->shape() : Qt::ArrowCursor);
    StringSink::Append(text);
  }
  std::vector<Qt::CursorShape> shapes;
};

// Three cases, five variables; Var 2 holds 1, 2, 3 and Var 3 holds 4, 4, 4.
quarn::DataSet SmallDataSet() {
  quarn::DataSet data(3, 5);
  for (std::int32_t row = 1; row <= 3; ++row) {
    data.SetCell(row, 1, 0.0f);
    data.SetCell(row, 2, static_cast<float>(row));
    data.SetCell(row, 3, 4.0f);
    data.SetCell(row, 4, 1.0f);
    data.SetCell(row, 5, 1.0f);
  }
  return data;
}

}  // namespace

class VariablesDialogTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void controlsStandAtTheirPlaces_data();
  void controlsStandAtTheirPlaces();
  void itemChecking_data();
  void itemChecking();
  void okWithNothingCheckedKeepsTheDialogOpen();
  void okReportsTheCheckedVariablesAndHides_data();
  void okReportsTheCheckedVariablesAndHides();
  void cancelKeepsTheChecksAndTheCloseBoxDestroys();

private:
  quarn::VariablesDialog* Open(const char* analysis);
  quarn::CheckListWidget* Items() { return Child<quarn::CheckListWidget>(dialog_, "lstItems"); }

  quarn::DataSet data_ = SmallDataSet();
  quarn::testing::ScriptedMessages messages_;
  CursorRecordingSink sink_;
  QPointer<quarn::VariablesDialog> dialog_;
};

void VariablesDialogTest::init() {
  data_ = SmallDataSet();
  messages_ = quarn::testing::ScriptedMessages{};
  sink_ = CursorRecordingSink{};
}

void VariablesDialogTest::cleanup() { delete dialog_; }

quarn::VariablesDialog* VariablesDialogTest::Open(const char* analysis) {
  const quarn::CatalogEntry& entry = *quarn::FindAnalysis(analysis);
  dialog_ = new quarn::VariablesDialog(
      quarn::DialogFeaturesOf(entry), data_.VariableCount(),
      [this, &entry](const quarn::AnalysisChoices& choices) { return quarn::RunAnalysis(entry, data_, choices, sink_); },
      messages_);
  dialog_->show();
  if (!QTest::qWaitForWindowExposed(dialog_)) qFatal("dialog not shown");
  return dialog_;
}

void VariablesDialogTest::controlsStandAtTheirPlaces_data() {
  QTest::addColumn<QString>("analysis");
  QTest::addColumn<QString>("form");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QSize>("size_in_twips");
  QTest::newRow("descriptives") << "descriptives"
                                << "frmDescriptives"
                                << "Descriptives" << QSize(3435, 5235);
  QTest::newRow("frequencies") << "frequencies"
                               << "frmFrequencies"
                               << "Frequencies" << QSize(3510, 5280);
}

void VariablesDialogTest::controlsStandAtTheirPlaces() {
  QFETCH(QString, analysis);
  QFETCH(QString, form);
  QFETCH(QString, caption);
  QFETCH(QSize, size_in_twips);
  Open(analysis.toLatin1().constData());

  QCOMPARE(dialog_->objectName(), form);
  QCOMPARE(dialog_->windowTitle(), caption);
  QVERIFY(!dialog_->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(!dialog_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  const QSize size(quarn::TwipsToPixels(size_in_twips.width(), dialog_),
                   quarn::TwipsToPixels(size_in_twips.height(), dialog_));
  QCOMPARE(dialog_->size(), size);
  QCOMPARE(dialog_->minimumSize(), dialog_->maximumSize());

  QCOMPARE(Child<QGroupBox>(dialog_, "fraSelectItems")->title(), QStringLiteral("Select Items"));
  QCOMPARE(Child<QRadioButton>(dialog_, "optRanges")->text(), QStringLiteral("Range of Items"));
  QCOMPARE(Child<QRadioButton>(dialog_, "optIndividual")->text(), QStringLiteral("Individiual Items"));
  QCOMPARE(Child<QPushButton>(dialog_, "cmdOK")->text(), QStringLiteral("OK"));
  QCOMPARE(Child<QPushButton>(dialog_, "cmdCancel")->text(), QStringLiteral("Cancel"));
  QVERIFY(Child<QRadioButton>(dialog_, "optRanges")->isChecked());
  QVERIFY(!Child<QRadioButton>(dialog_, "optIndividual")->isChecked());

  // Places in twips (left, top, width, height); the list and the option
  // buttons stand inside the frame, the buttons on the dialog.
  struct Place {
    const char* name;
    const char* parent;
    QRect twips;
  };
  const Place places[] = {{"fraSelectItems", nullptr, QRect(240, 120, 3015, 4215)},
                          {"lstItems", "fraSelectItems", QRect(360, 360, 1935, 2985)},
                          {"optRanges", "fraSelectItems", QRect(240, 3480, 1815, 255)},
                          {"optIndividual", "fraSelectItems", QRect(240, 3840, 2055, 255)},
                          {"cmdOK", nullptr, QRect(360, 4560, 1215, 495)},
                          {"cmdCancel", nullptr, QRect(1920, 4560, 1215, 495)}};
  for (const Place& place : places) {
    QWidget* widget = Child<QWidget>(dialog_, place.name);
    QWidget* parent = place.parent != nullptr ? Child<QWidget>(dialog_, place.parent) : dialog_.data();
    QCOMPARE(widget->parentWidget(), parent);
    QCOMPARE(widget->geometry(), quarn::TwipsRect(place.twips.x(), place.twips.y(), place.twips.width(),
                                                  place.twips.height(), dialog_));
  }

  QListWidget* items = Items();
  QCOMPARE(items->count(), data_.VariableCount());
  for (int row = 0; row < items->count(); ++row)
    QCOMPARE(items->item(row)->text(), QStringLiteral("Var %1").arg(row + 1));
  QVERIFY(CheckedRows(items).isEmpty());
}

void VariablesDialogTest::itemChecking_data() {
  QTest::addColumn<QString>("analysis");
  QTest::addColumn<bool>("individual");
  QTest::addColumn<QList<int>>("clicked");
  QTest::addColumn<QList<int>>("checked");
  QTest::newRow("descriptives range")
      << "descriptives" << false << QList<int>{2, 5} << QList<int>{2, 3, 4, 5};
  QTest::newRow("descriptives range looks upward only")
      << "descriptives" << false << QList<int>{4, 2} << QList<int>{2, 4};
  QTest::newRow("descriptives unchecking")
      << "descriptives" << false << QList<int>{2, 5, 3} << QList<int>{2, 4, 5};
  QTest::newRow("descriptives individual") << "descriptives" << true << QList<int>{2, 5} << QList<int>{2, 5};
  QTest::newRow("frequencies range") << "frequencies" << false << QList<int>{1, 4} << QList<int>{1, 2, 3, 4};
  QTest::newRow("frequencies individual") << "frequencies" << true << QList<int>{1, 4, 1} << QList<int>{4};
}

void VariablesDialogTest::itemChecking() {
  QFETCH(QString, analysis);
  QFETCH(bool, individual);
  QFETCH(QList<int>, clicked);
  QFETCH(QList<int>, checked);
  Open(analysis.toLatin1().constData());
  if (individual) QTest::mouseClick(Child<QRadioButton>(dialog_, "optIndividual"), Qt::LeftButton);
  QCOMPARE(Child<QRadioButton>(dialog_, "optRanges")->isChecked(), !individual);
  for (int variable : clicked) ClickCheckBox(Items(), variable - 1);
  QCOMPARE(CheckedRows(Items()), Rows(checked));
}

void VariablesDialogTest::okWithNothingCheckedKeepsTheDialogOpen() {
  Open("descriptives");
  QTest::mouseClick(Child<QPushButton>(dialog_, "cmdOK"), Qt::LeftButton);
  QCOMPARE(messages_.warnings.size(), std::size_t{1});
  QCOMPARE(messages_.warnings[0], (quarn::Message{"Analysis Error", "At least one item must be selected."}));
  QVERIFY(sink_.Text().empty());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QVERIFY(dialog_->isVisible());
}

void VariablesDialogTest::okReportsTheCheckedVariablesAndHides_data() {
  QTest::addColumn<QString>("analysis");
  QTest::addColumn<QStringList>("expected_lines");
  QTest::addColumn<QString>("unexpected");
  // Var 2 (1, 2, 3): mean 2, SD sqrt(((1+4+9) - 36/3) / 2) = 1, min 1,
  // max 3, N 3. Var 3 (4, 4, 4): mean 4, SD 0, min 4, max 4, N 3. Cells are
  // ten wide, the name left-aligned, the numbers right-aligned.
  QTest::newRow("descriptives")
      << "descriptives"
      << QStringList{"Var 2              2         1         1         3         3\r\n",
                     "Var 3              4         0         4         4         3\r\n"}
      << "Var 1 ";
  QTest::newRow("frequencies") << "frequencies"
                               << QStringList{"FREQUENCIES AND PERCENTAGES FOR: Var 2\r\n",
                                              "FREQUENCIES AND PERCENTAGES FOR: Var 3\r\n"}
                               << "FOR: Var 1";
}

// Var 2 by its box, then Var 3 by the space key: the range is Var 2 and
// Var 3, reported in list order.
void VariablesDialogTest::okReportsTheCheckedVariablesAndHides() {
  QFETCH(QString, analysis);
  QFETCH(QStringList, expected_lines);
  QFETCH(QString, unexpected);
  Open(analysis.toLatin1().constData());
  ClickCheckBox(Items(), 1);
  PressSpaceOn(Items(), 2);
  QTest::mouseClick(Child<QPushButton>(dialog_, "cmdOK"), Qt::LeftButton);

  QVERIFY(messages_.warnings.empty());
  const QString report = QString::fromStdString(sink_.Text());
  const qsizetype first = report.indexOf(expected_lines[0]);
  const qsizetype second = report.indexOf(expected_lines[1]);
  QVERIFY2(first >= 0 && second > first, qPrintable(report));
  QVERIFY(!report.contains(unexpected));

  QVERIFY(!sink_.shapes.empty());
  for (Qt::CursorShape shape : sink_.shapes) QCOMPARE(shape, Qt::WaitCursor);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QVERIFY(dialog_->isHidden());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!dialog_.isNull());
}

void VariablesDialogTest::cancelKeepsTheChecksAndTheCloseBoxDestroys() {
  Open("frequencies");
  QTest::mouseClick(Child<QRadioButton>(dialog_, "optIndividual"), Qt::LeftButton);
  ClickCheckBox(Items(), 0);
  ClickCheckBox(Items(), 3);
  QTest::mouseClick(Child<QPushButton>(dialog_, "cmdCancel"), Qt::LeftButton);
  QVERIFY(dialog_->isHidden());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!dialog_.isNull());
  QVERIFY(sink_.Text().empty());

  dialog_->show();
  QVERIFY(QTest::qWaitForWindowExposed(dialog_));
  QCOMPARE(CheckedRows(Items()), Rows({1, 4}));
  QVERIFY(Child<QRadioButton>(dialog_, "optIndividual")->isChecked());

  dialog_->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(dialog_.isNull());
}

QTEST_MAIN(VariablesDialogTest)
#include "variables_dialog_test.moc"
