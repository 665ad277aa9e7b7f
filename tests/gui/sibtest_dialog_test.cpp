#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <memory>
#include <optional>

#include "analysis/analysis_dialog.h"
#include "app/main_window.h"
#include "catalog.h"
#include "gui_test_support.h"

using quarn::testing::Child;
using quarn::testing::ClickCheckBox;
using quarn::testing::ClickItemNamed;
using quarn::testing::WhenModalShows;

namespace {

// The text of a spin box replaced by typing, as a person selects it and types.
void TypeInto(QWidget* box, const char* text) {
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box, QString::fromLatin1(text));
}

QByteArray RunBatch(const QString& folder, const QStringList& arguments) {
  QProcess process;
  process.setWorkingDirectory(folder);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(QUARN_BATCH_PROGRAM), arguments);
  if (!process.waitForFinished(60000)) qFatal("quarn-batch did not finish");
  if (process.exitCode() != 0) qWarning("quarn-batch: %s", process.readAllStandardError().constData());
  return process.readAllStandardOutput();
}

}  // namespace

class SibtestDialogTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void theDialogHasTheSibtestGroupAndNoMatchingControls();
  void aFilledDialogWritesWhatQuarnBatchWrites();

private:
  std::unique_ptr<QTemporaryDir> folder_;
  QString previous_directory_;
};

void SibtestDialogTest::init() {
  folder_ = std::make_unique<QTemporaryDir>();
  QVERIFY(QFile::copy(QStringLiteral(QUARN_TEST_DATA) + "/data/msatb.txt", folder_->filePath("msatb.txt")));
  previous_directory_ = QDir::currentPath();
  QDir::setCurrent(folder_->path());
}

void SibtestDialogTest::cleanup() {
  QDir::setCurrent(previous_directory_);
  folder_.reset();
}

// Each item is matched on its rest score of whole scores: no stratifying
// list, stratum size, printed strata or matching choice; the flag rule is
// the SIBTEST chi-square alone; the SIBTEST group opens on its defaults, the
// seed waiting for permutations.
void SibtestDialogTest::theDialogHasTheSibtestGroupAndNoMatchingControls() {
  quarn::testing::ScriptedMessages messages;
  std::optional<quarn::AnalysisChoices> handed;
  const quarn::CatalogEntry& entry = *quarn::FindAnalysis("dif-sibtest");
  QPointer<quarn::AnalysisDialog> dialog = new quarn::AnalysisDialog(
      quarn::DialogFeaturesOf(entry), 21,
      [&handed](const quarn::AnalysisChoices& choices) {
        handed = choices;
        return std::optional<quarn::Message>();
      },
      messages);
  dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  QCOMPARE(dialog->objectName(), QStringLiteral("frmSibtest"));
  QCOMPARE(dialog->windowTitle(), QStringLiteral("SIBTEST"));
  for (const char* absent : {"fraStratifying", "lstStratifying", "optSum", "optExternal", "optRest", "fraOptions",
                             "txtStratumSize", "chkPrintStrata", "chkEffectSizes", "lstFocalValues"}) {
    QVERIFY2(dialog->findChild<QWidget*>(QString::fromLatin1(absent)) == nullptr, absent);
  }
  auto* rule = Child<QComboBox>(dialog, "cboPurifyRule");
  QCOMPARE(rule->count(), 1);
  QCOMPARE(rule->currentText(), QStringLiteral("SIBTEST chi-square"));
  QTest::mouseClick(Child<QCheckBox>(dialog, "chkPurify"), Qt::LeftButton);
  QVERIFY(!rule->isEnabled());
  QCOMPARE(rule->toolTip(), QStringLiteral("SIBTEST items are flagged by the SIBTEST chi-square."));
  QVERIFY(Child<QSpinBox>(dialog, "spnPurifyMax")->isEnabled());

  QCOMPARE(Child<QGroupBox>(dialog, "fraSibtest")->title(), QStringLiteral("SIBTEST"));
  QCOMPARE(Child<QSpinBox>(dialog, "spnSibtestMinCases")->value(), 5);
  QVERIFY(Child<QRadioButton>(dialog, "optSibtestWeightsTotal")->isChecked());
  QVERIFY(!Child<QRadioButton>(dialog, "optSibtestWeightsFocal")->isChecked());
  auto* permutations = Child<QSpinBox>(dialog, "spnSibtestPermutations");
  QCOMPARE(permutations->value(), 0);
  QCOMPARE(permutations->maximum(), 1000000);
  auto* seed = Child<QLineEdit>(dialog, "txtSibtestSeed");
  QCOMPARE(seed->text(), QStringLiteral("1"));
  QVERIFY(!seed->isEnabled());
  QCOMPARE(seed->toolTip(), QStringLiteral("Applies when permutations are asked for."));
  TypeInto(permutations, "50");
  QVERIFY(seed->isEnabled());
  // The seed box takes digits of a 64-bit seed only.
  TypeInto(seed, "18446744073709551616");
  QCOMPARE(seed->text(), QStringLiteral("1844674407370955161"));
  TypeInto(seed, "12x3");
  QCOMPARE(seed->text(), QStringLiteral("123"));

  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
  QVERIFY(handed.has_value());
  QVERIFY(!handed->stratify_by_external);
  QCOMPARE(handed->stratum_size_text, std::string("1"));
  QVERIFY(!handed->print_strata);
  QVERIFY(handed->dif_options.RestScore);
  QVERIFY(handed->dif_options.Purify);
  QCOMPARE(handed->sibtest_options.Permutations, std::int64_t{50});
  QCOMPARE(handed->sibtest_options.Seed, std::uint64_t{123});
  // An emptied seed box is the default seed its placeholder shows.
  QTest::keyClick(seed, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(seed, Qt::Key_Delete);
  QCOMPARE(seed->placeholderText(), QStringLiteral("1"));
  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
  QCOMPARE(handed->sibtest_options.Seed, std::uint64_t{1});
  delete dialog;
}

// msatb.txt from the Analyses menu, items 1-20 (a range of two clicks) by the
// group in Var 21, 0 against 1: the report the dialog appends is byte for
// byte quarn-batch's of the same choices, on its defaults and with every
// SIBTEST choice and the purification changed.
void SibtestDialogTest::aFilledDialogWritesWhatQuarnBatchWrites() {
  struct Case {
    const char* what;
    bool changed;
    QStringList options;
  };
  const Case cases[] = {
      {"defaults", false, {}},
      {"every choice changed",
       true,
       {"--sibtest-min-cases", "20", "--sibtest-weights", "focal", "--sibtest-permutations", "200", "--seed", "7",
        "--purify", "--p-adjust", "holm"}},
  };
  for (const Case& c : cases) {
    quarn::testing::ScriptedMessages messages;
    quarn::MainWindow window(messages);
    window.Start(std::chrono::milliseconds(0));
    window.showNormal();
    ClickItemNamed(Child<QListWidget>(&window, "filFile"), "msatb.txt");
    QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);
    const std::string import_report = window.Log().Text();

    WhenModalShows([&c](QDialog* dialog) {
      auto* items = Child<QListWidget>(dialog, "lstItems");
      ClickCheckBox(items, 0);
      ClickCheckBox(items, 19);
      ClickCheckBox(Child<QListWidget>(dialog, "lstGroups"), 20);
      QTest::keyClicks(Child<QLineEdit>(dialog, "txtReferenceValue"), "0");
      QTest::keyClicks(Child<QLineEdit>(dialog, "txtFocalValue"), "1");
      if (c.changed) {
        TypeInto(Child<QSpinBox>(dialog, "spnSibtestMinCases"), "20");
        QTest::mouseClick(Child<QRadioButton>(dialog, "optSibtestWeightsFocal"), Qt::LeftButton);
        TypeInto(Child<QSpinBox>(dialog, "spnSibtestPermutations"), "200");
        TypeInto(Child<QLineEdit>(dialog, "txtSibtestSeed"), "7");
        QTest::mouseClick(Child<QCheckBox>(dialog, "chkPurify"), Qt::LeftButton);
        Child<QComboBox>(dialog, "cboPAdjust")->setCurrentIndex(2);
      }
      QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
      if (dialog->isVisible()) dialog->reject();
    });
    Child<QAction>(&window, "mnuSibtest")->trigger();
    QVERIFY2(messages.warnings.empty(), messages.warnings.empty() ? "" : messages.warnings[0].text.c_str());
    const std::string report = window.Log().Text().substr(import_report.size());
    QVERIFY2(report.find("SIBTEST STATISTICS") != std::string::npos, c.what);

    const QByteArray batch = RunBatch(folder_->path(), QStringList{"msatb.txt", "--analysis", "dif-sibtest", "--items",
                                                                   "1-20", "--group", "21", "--reference", "0",
                                                                   "--focal", "1"} +
                                                           c.options);
    const std::string batch_out = batch.toStdString();
    const std::size_t batch_report = batch_out.find("DIF analysis: ");
    QVERIFY2(batch_report != std::string::npos, c.what);
    QCOMPARE(batch_out.substr(batch_report), report);
    QCOMPARE(report.find("RAND P") != std::string::npos, c.changed);
  }
}

QTEST_MAIN(SibtestDialogTest)
#include "sibtest_dialog_test.moc"
