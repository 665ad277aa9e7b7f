#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <variant>

#include "analysis/analysis_dialog.h"
#include "analysis/check_list_widget.h"
#include "catalog.h"
#include "data/data_import.h"
#include "gui_test_support.h"

using quarn::testing::Child;
using quarn::testing::ClickCheckBox;

// The dialogs of the logistic regression analyses: the groups "Test" and
// "DIF type" beside the purification group, and a dialog filled in as a
// person fills it writing the bytes quarn-batch writes for the same choices.
class LogisticDialogTest : public QObject {
  Q_OBJECT

private slots:
  void cleanup() { delete dialog_; }
  void theEntrysFactsDecideTheGroups();
  void aFilledDialogWritesWhatQuarnBatchWrites();

private:
  void Open(const quarn::CatalogEntry& entry, const quarn::DataSet& data);
  template <typename Widget>
  Widget* Find(const char* name) {
    return Child<Widget>(dialog_, name);
  }
  // On the button's box or circle, as a person clicks it.
  void Click(const char* name) {
    QAbstractButton* button = Find<QAbstractButton>(name);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->height() / 2, button->height() / 2));
  }

  quarn::testing::ScriptedMessages messages_;
  quarn::StringSink sink_;
  QPointer<quarn::AnalysisDialog> dialog_;
};

void LogisticDialogTest::Open(const quarn::CatalogEntry& entry, const quarn::DataSet& data) {
  delete dialog_;
  sink_ = quarn::StringSink{};
  dialog_ = new quarn::AnalysisDialog(
      quarn::DialogFeaturesOf(entry), data.VariableCount(),
      [this, &entry, &data](const quarn::AnalysisChoices& choices) {
        return quarn::RunAnalysis(entry, data, choices, sink_);
      },
      messages_);
  dialog_->show();
  if (!QTest::qWaitForWindowExposed(dialog_)) qFatal("dialog not shown");
}

// Every group dialog has "Test" where its entry takes the test and "DIF
// type" where it takes the comparison, with the likelihood ratio and both
// chosen; the regression dialogs' rule box holds the one rule they flag by.
void LogisticDialogTest::theEntrysFactsDecideTheGroups() {
  const quarn::DataSet data(1, 4);
  int with_test = 0;
  int with_type = 0;
  for (const quarn::CatalogEntry& entry : quarn::Catalog()) {
    if (entry.dialog != quarn::DialogKind::Groups) continue;
    Open(entry, data);
    const auto* test = dialog_->findChild<QGroupBox*>(QStringLiteral("fraLogisticTest"));
    const auto* type = dialog_->findChild<QGroupBox*>(QStringLiteral("fraDifType"));
    QCOMPARE(test != nullptr, entry.logistic_test);
    QCOMPARE(type != nullptr, entry.logistic_type);
    if (test != nullptr) {
      ++with_test;
      QCOMPARE(test->title(), QStringLiteral("Test"));
      QCOMPARE(Find<QRadioButton>("optLikelihoodRatio")->text(), QStringLiteral("Likelihood ratio"));
      QCOMPARE(Find<QRadioButton>("optWald")->text(), QStringLiteral("Wald"));
      QVERIFY(Find<QRadioButton>("optLikelihoodRatio")->isChecked());
      QVERIFY(!Find<QRadioButton>("optWald")->isChecked());
    }
    if (type == nullptr) continue;
    ++with_type;
    QCOMPARE(type->title(), QStringLiteral("DIF type"));
    QCOMPARE(Find<QRadioButton>("optUniform")->text(), QStringLiteral("Uniform"));
    QCOMPARE(Find<QRadioButton>("optNonuniform")->text(), QStringLiteral("Non-uniform"));
    QCOMPARE(Find<QRadioButton>("optBothTypes")->text(), QStringLiteral("Both"));
    QVERIFY(Find<QRadioButton>("optBothTypes")->isChecked());
    // The groups sit below the purification group, above OK.
    const auto top = [this](const QWidget* widget) { return widget->mapTo(dialog_, QPoint()).y(); };
    const auto bottom = [&top](const QWidget* widget) { return top(widget) + widget->height(); };
    QVERIFY(bottom(Find<QWidget>("fraPurification")) <= top(type));
    QVERIFY(bottom(type) <= top(Find<QWidget>("cmdOK")));
    // Choosing one of a group's buttons leaves the other group as it was.
    Click("optUniform");
    QVERIFY(!Find<QRadioButton>("optBothTypes")->isChecked());
    if (test != nullptr) QVERIFY(Find<QRadioButton>("optLikelihoodRatio")->isChecked());
    Click("chkPurify");
    auto* rule = Find<QComboBox>("cboPurifyRule");
    QCOMPARE(rule->count(), 1);
    QCOMPARE(rule->currentText(), QStringLiteral("Chi-square"));
    QVERIFY(!rule->isEnabled());
    QCOMPARE(rule->toolTip(),
             QStringLiteral("Logistic regression DIF is flagged by the chi-square of its chosen test."));
  }
  QCOMPARE(with_test, 1);
  QCOMPARE(with_type, 2);
}

// Each dialog filled in by clicks and typing, its report after the import
// report, against quarn-batch's standard output for the same file and
// choices: the same bytes.
void LogisticDialogTest::aFilledDialogWritesWhatQuarnBatchWrites() {
  struct Case {
    const char* analysis;
    const char* file;
    int last_item;  // the items are 1 to this one, checked as a range
    int group;
    const char* reference;
    const char* focal;
    std::vector<const char*> clicks;
    QStringList options;
  };
  const std::vector<Case> cases{
      {"dif-logistic", "msatb.txt", 20, 21, "0", "1", {"optWald", "optNonuniform", "chkPurify"},
       {"--logistic-test", "wald", "--logistic-type", "nonuniform", "--purify"}},
      {"dif-logistic", "msatb.txt", 20, 21, "1", "0", {"optUniform", "chkPValues"},
       {"--logistic-type", "uniform", "--p-values"}},
      {"dif-ordinal", "bfi.txt", 5, 26, "1", "2", {"optUniform", "optRest"},
       {"--logistic-type", "uniform", "--match", "rest"}},
  };
  for (const Case& c : cases) {
    const std::string path = std::string(QUARN_TEST_DATA) + "/data/" + c.file;
    std::variant<quarn::DataSet, quarn::Message> imported = quarn::ImportDataFile(path, quarn::Delimiter::Space);
    QVERIFY(std::holds_alternative<quarn::DataSet>(imported));
    const quarn::DataSet& data = std::get<quarn::DataSet>(imported);
    Open(*quarn::FindAnalysis(c.analysis), data);
    auto* items = Find<quarn::CheckListWidget>("lstItems");
    ClickCheckBox(items, 0);
    ClickCheckBox(items, c.last_item - 1);
    ClickCheckBox(Find<quarn::CheckListWidget>("lstGroups"), c.group - 1);
    QTest::keyClicks(Find<QLineEdit>("txtReferenceValue"), c.reference);
    QTest::keyClicks(Find<QLineEdit>("txtFocalValue"), c.focal);
    for (const char* click : c.clicks) Click(click);
    Click("cmdOK");
    QVERIFY(messages_.warnings.empty());
    QVERIFY(dialog_->isHidden());
    const QByteArray shown = QByteArray::fromStdString(quarn::ImportReport(path, data) + sink_.Text());

    QProcess batch;
    batch.start(QStringLiteral(QUARN_BATCH_PROGRAM),
                QStringList{QString::fromStdString(path), "--analysis", c.analysis, "--items",
                            QStringLiteral("1-%1").arg(c.last_item), "--group", QString::number(c.group),
                            "--reference", c.reference, "--focal", c.focal} +
                    c.options);
    QVERIFY(batch.waitForFinished(60000));
    QCOMPARE(batch.exitCode(), 0);
    QCOMPARE(batch.readAllStandardOutput(), shown);
  }
}

QTEST_MAIN(LogisticDialogTest)
#include "logistic_dialog_test.moc"
