#include <QCheckBox>
#include <QLineEdit>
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

// Eight cases: Var 1 the group (four 1s, four 0s), Var 2 and Var 3 items
// scored 0..2.
quarn::DataSet SmallPolytomousData() {
  const float rows[8][3] = {{1, 0, 1}, {1, 1, 2}, {1, 2, 2}, {1, 1, 0},
                            {0, 0, 0}, {0, 1, 1}, {0, 2, 1}, {0, 0, 2}};
  quarn::DataSet data(8, 3);
  for (std::int32_t row = 0; row < 8; ++row) {
    for (std::int32_t column = 0; column < 3; ++column) data.SetCell(row + 1, column + 1, rows[row][column]);
  }
  return data;
}

}  // namespace

class EffectSizesDialogTest : public QObject {
  Q_OBJECT

private slots:
  void onlyTheDifDialogsOfferTheBox();
  void checkedBoxAppendsTheBlock();

private:
  void Open(std::string_view analysis);

  quarn::DataSet data_ = SmallPolytomousData();
  quarn::testing::ScriptedMessages messages_;
  quarn::StringSink sink_;
  const quarn::CatalogEntry* entry_ = nullptr;
  QPointer<quarn::AnalysisDialog> dialog_;
};

void EffectSizesDialogTest::Open(std::string_view analysis) {
  delete dialog_;
  entry_ = quarn::FindAnalysis(analysis);
  dialog_ = new quarn::AnalysisDialog(
      quarn::DialogFeaturesOf(*entry_), data_.VariableCount(),
      [this](const quarn::AnalysisChoices& choices) { return quarn::RunAnalysis(*entry_, data_, choices, sink_); },
      messages_);
  dialog_->show();
  if (!QTest::qWaitForWindowExposed(dialog_)) qFatal("dialog not shown");
}

void EffectSizesDialogTest::onlyTheDifDialogsOfferTheBox() {
  for (const quarn::CatalogEntry& entry : quarn::Catalog()) {
    if (entry.dialog != quarn::DialogKind::Groups) continue;
    Open(entry.batch_name);
    auto* box = dialog_->findChild<QCheckBox*>(QStringLiteral("chkEffectSizes"));
    const bool offered = entry.batch_name == "dif-dichotomous" || entry.batch_name == "dif-polytomous";
    QCOMPARE(box != nullptr, offered);
    if (box != nullptr) {
      QCOMPARE(box->text(), QStringLiteral("Effect sizes"));
      QVERIFY(!box->isChecked());
    }
  }
  delete dialog_;
}

// The polytomous dialog, items 2 and 3 by group 1 (reference 1, focal 0):
// with the box checked the report ends in the effect sizes block, without it
// the same report has none.
void EffectSizesDialogTest::checkedBoxAppendsTheBlock() {
  QString reports[2];
  for (const bool checked : {false, true}) {
    sink_ = quarn::StringSink{};
    Open("dif-polytomous");
    auto* items = Child<quarn::CheckListWidget>(dialog_, "lstItems");
    ClickCheckBox(items, 1);
    ClickCheckBox(items, 2);
    ClickCheckBox(Child<quarn::CheckListWidget>(dialog_, "lstGroups"), 0);
    QTest::keyClicks(Child<QLineEdit>(dialog_, "txtReferenceValue"), "1");
    QTest::keyClicks(Child<QLineEdit>(dialog_, "txtFocalValue"), "0");
    if (checked) QTest::mouseClick(Child<QCheckBox>(dialog_, "chkEffectSizes"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(dialog_, "cmdOK"), Qt::LeftButton);
    QVERIFY(dialog_->isHidden());
    reports[checked ? 1 : 0] = QString::fromStdString(sink_.Text());
  }
  QVERIFY(!reports[0].contains(QStringLiteral("EFFECT SIZES")));
  QVERIFY(reports[1].startsWith(reports[0]));
  QVERIFY(reports[1].mid(reports[0].size()).startsWith(QStringLiteral("EFFECT SIZES: POLYTOMOUS ITEMS\r\n")));
  QVERIFY(reports[1].contains(QStringLiteral("\r\nVar 2 ")));
  QVERIFY(reports[1].contains(QStringLiteral("\r\nVar 3 ")));
  delete dialog_;
}

QTEST_MAIN(EffectSizesDialogTest)
#include "effect_sizes_dialog_test.moc"
