#include "analysis/purification_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QtTest>
#include <clocale>
#include <optional>
#include <string>

#include "analysis/analysis_dialog.h"
#include "analysis/check_list_widget.h"
#include "catalog.h"
#include "gui_test_support.h"

using quarn::testing::Child;
using quarn::testing::ClickCheckBox;

class PurificationWidgetTest : public QObject {
  Q_OBJECT

private slots:
  void cleanup() { delete dialog_; }
  void onlyTheDifDialogsHaveTheGroup();
  void controlsThatDoNotApplyAreDisabledWithTheReason();
  void okHandsTheChosenOptions();
  void severalFocalGroupsOfferOnlyTheChiSquareRule();
  void pValuesBoxAsksForTheBlockAndAlphaReadsTheLocale();

private:
  void Open(const char* analysis) {
    delete dialog_;
    const quarn::CatalogEntry& entry = *quarn::FindAnalysis(analysis);
    dialog_ = new quarn::AnalysisDialog(
        quarn::DialogFeaturesOf(entry), 6,
        [this](const quarn::AnalysisChoices& choices) {
          handed_ = choices;
          return std::optional<quarn::Message>();
        },
        messages_);
    dialog_->show();
    if (!QTest::qWaitForWindowExposed(dialog_)) qFatal("dialog not shown");
  }
  template <typename Widget>
  Widget* Find(const char* name) {
    return Child<Widget>(dialog_, name);
  }
  void Click(const char* name) { QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton); }

  quarn::testing::ScriptedMessages messages_;
  QPointer<quarn::AnalysisDialog> dialog_;
  std::optional<quarn::AnalysisChoices> handed_;
};

void PurificationWidgetTest::onlyTheDifDialogsHaveTheGroup() {
  for (const char* analysis : {"dif-dichotomous", "dif-polytomous", "dif-gmh"}) {
    Open(analysis);
    QCOMPARE(Find<QGroupBox>("fraPurification")->title(), QStringLiteral("Purification and adjustment"));
    QCOMPARE(Find<QRadioButton>("optRest")->text(), QStringLiteral("Stratify by rest score"));
    QVERIFY(!Find<QCheckBox>("chkPurify")->isChecked());
    QCOMPARE(Find<QSpinBox>("spnPurifyMax")->value(), 10);
    QCOMPARE(Find<QLineEdit>("txtAlpha")->text(), QStringLiteral("0.05"));
    QCOMPARE(Find<QComboBox>("cboPAdjust")->currentText(), QStringLiteral("None"));
    QCOMPARE(Find<QComboBox>("cboPAdjust")->count(), 7);
    QCOMPARE(Find<quarn::CheckListWidget>("lstAnchors")->count(), 6);
    // The frames stay where they are: the group sits between them and the buttons.
    QVERIFY(Find<QWidget>("fraSelectItems")->geometry().bottom() < Find<QWidget>("fraPurification")->geometry().top());
    delete dialog_;
  }
  for (const char* analysis : {"dtf-dichotomous", "dtf-polytomous", "dsf-cumulative", "dsf-adjacent"}) {
    Open(analysis);
    QVERIFY(dialog_->findChild<QWidget*>(QStringLiteral("fraPurification")) == nullptr);
    QVERIFY(dialog_->findChild<QWidget*>(QStringLiteral("optRest")) == nullptr);
    delete dialog_;
  }
}

void PurificationWidgetTest::controlsThatDoNotApplyAreDisabledWithTheReason() {
  Open("dif-dichotomous");
  QVERIFY(!Find<QSpinBox>("spnPurifyMax")->isEnabled());
  QCOMPARE(Find<QSpinBox>("spnPurifyMax")->toolTip(), QStringLiteral("Applies when the matching sum is purified."));
  Click("chkPurify");
  QVERIFY(Find<QSpinBox>("spnPurifyMax")->isEnabled());
  QVERIFY(Find<QComboBox>("cboPurifyRule")->isEnabled());
  QVERIFY(!Find<QCheckBox>("chkAnchors")->isEnabled());
  QVERIFY(Find<QCheckBox>("chkAnchors")->toolTip().startsWith("The anchor items are the purified matching set"));
  QVERIFY(!Find<QRadioButton>("optAdjustEachStep")->isEnabled());
  Find<QComboBox>("cboPAdjust")->setCurrentIndex(2);
  QVERIFY(Find<QRadioButton>("optAdjustEachStep")->isEnabled());
  Find<QComboBox>("cboPurifyRule")->setCurrentIndex(1);
  QVERIFY(!Find<QRadioButton>("optAdjustEachStep")->isEnabled());
  QCOMPARE(Find<QRadioButton>("optAdjustEachStep")->toolTip(),
           QStringLiteral("Adjusting at each step applies to the chi-square flag rule only."));
  Click("optExternal");
  QVERIFY(!Find<QCheckBox>("chkPurify")->isEnabled());
  QVERIFY(Find<QCheckBox>("chkPurify")->toolTip().startsWith("Needs the sum of item responses"));
  QVERIFY(!Find<QSpinBox>("spnPurifyMax")->isEnabled());
  Click("optSum");
  QVERIFY(Find<QCheckBox>("chkPurify")->isEnabled());
  delete dialog_;

  Open("dif-polytomous");
  Click("chkPurify");
  QVERIFY(!Find<QComboBox>("cboPurifyRule")->isEnabled());
  QCOMPARE(Find<QComboBox>("cboPurifyRule")->toolTip(),
           QStringLiteral("Polytomous items are flagged by the Mantel chi-square."));
}

void PurificationWidgetTest::okHandsTheChosenOptions() {
  Open("dif-dichotomous");
  Click("cmdOK");
  QVERIFY(handed_.has_value());
  // Untouched, the group asks for nothing: today's report.
  QVERIFY(!handed_->dif_options.Chosen());

  Open("dif-dichotomous");
  Click("chkPurify");
  Find<QSpinBox>("spnPurifyMax")->setValue(5);
  Find<QComboBox>("cboPAdjust")->setCurrentIndex(6);
  Click("optAdjustEachStep");
  Find<QLineEdit>("txtAlpha")->setText(QStringLiteral("0.01"));
  Click("optRest");
  Click("cmdOK");
  const quarn::DifOptions& purified = handed_->dif_options;
  QVERIFY(purified.Purify);
  QCOMPARE(purified.PurifyMaxSteps, 5);
  QVERIFY(purified.PurifyRule == quarn::PurificationRule::ChiSquare);
  QVERIFY(purified.PAdjust == quarn::PAdjustMethod::BenjaminiYekutieli);
  QVERIFY(purified.AdjustEachStep);
  QCOMPARE(purified.Alpha, std::optional<double>(0.01));
  QVERIFY(purified.RestScore);
  QVERIFY(!handed_->stratify_by_external);

  Open("dif-dichotomous");
  Click("chkAnchors");
  ClickCheckBox(Find<quarn::CheckListWidget>("lstAnchors"), 1);
  ClickCheckBox(Find<quarn::CheckListWidget>("lstAnchors"), 3);
  Click("cmdOK");
  QCOMPARE(handed_->dif_options.AnchorItems, (std::vector<std::int32_t>{2, 4}));
  QVERIFY(!handed_->dif_options.Purify);
}

// The GMH dialog lists the three rules in their order, the CDR flag and ETS
// class C disabled with the reason; purification, anchors and the rest score
// reach the request as in the other DIF dialogs.
void PurificationWidgetTest::severalFocalGroupsOfferOnlyTheChiSquareRule() {
  Open("dif-gmh");
  Click("chkPurify");
  auto* rule = Find<QComboBox>("cboPurifyRule");
  QVERIFY(rule->isEnabled());
  QCOMPARE(rule->count(), 3);
  const auto* entries = qobject_cast<const QStandardItemModel*>(rule->model());
  QVERIFY(entries != nullptr);
  QVERIFY(entries->item(0)->isEnabled());
  const QString reason = QStringLiteral(
      "Several focal groups are flagged by the GMH statistic: the CDR flag and ETS class C belong to one focal "
      "group's 2 x 2 tables.");
  for (int entry : {1, 2}) {
    QVERIFY(!entries->item(entry)->isEnabled());
    QCOMPARE(entries->item(entry)->toolTip(), reason);
  }
  QCOMPARE(rule->toolTip(), reason);
  Find<QComboBox>("cboPAdjust")->setCurrentIndex(2);
  Click("optRest");
  Click("cmdOK");
  QVERIFY(handed_->dif_options.Purify);
  QVERIFY(handed_->dif_options.PurifyRule == quarn::PurificationRule::ChiSquare);
  QVERIFY(handed_->dif_options.PAdjust == quarn::PAdjustMethod::Holm);
  QVERIFY(handed_->dif_options.RestScore);

  Open("dif-gmh");
  Click("optExternal");
  QVERIFY(!Find<QCheckBox>("chkPurify")->isEnabled());
  QVERIFY(!Find<QCheckBox>("chkAnchors")->isEnabled());
}

// The box "p-values" sits in the group of every DIF dialog and asks for the
// P-VALUES block; the alpha box is read with the locale's decimal
// separator, as quarn-batch reads --alpha, its own default text as the
// default level.
void PurificationWidgetTest::pValuesBoxAsksForTheBlockAndAlphaReadsTheLocale() {
  for (const char* analysis : {"dif-dichotomous", "dif-polytomous", "dif-gmh"}) {
    Open(analysis);
    auto* box = Find<QCheckBox>("chkPValues");
    QCOMPARE(box->text(), QStringLiteral("p-values"));
    QVERIFY(!box->isChecked());
    QVERIFY(box->isEnabled());
    QCOMPARE(box->parentWidget(), Find<QWidget>("fraPurification"));
    // On its box, as a person clicks a check box.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
    Click("cmdOK");
    QVERIFY(handed_->dif_options.PValues);
    QVERIFY(handed_->dif_options.WritesPValues());
    delete dialog_;
  }

  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
    QSKIP("no de_DE.UTF-8 locale installed (scripts/setup generates it)");
  }
  const std::pair<const char*, double> typed[] = {{"0,01", 0.01}, {"0.05", 0.05}};
  for (const auto& [text, alpha] : typed) {
    Open("dif-dichotomous");
    Find<QLineEdit>("txtAlpha")->setText(QString::fromLatin1(text));
    Click("cmdOK");
    QCOMPARE(handed_->dif_options.Alpha, std::optional<double>(alpha));
    QVERIFY(!handed_->dif_options.WritesPValues());
    delete dialog_;
  }
  std::setlocale(LC_ALL, previous.c_str());
}

QTEST_MAIN(PurificationWidgetTest)
#include "purification_widget_test.moc"
