#include "analysis/analysis_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>
#include <optional>

#include "analysis/check_list_widget.h"
#include "catalog.h"
#include "gui_test_support.h"

using quarn::testing::CheckedRows;
using quarn::testing::Child;
using quarn::testing::ClickCheckBox;
using quarn::testing::ClickEntryText;
using quarn::testing::DoubleClickCheckBox;
using quarn::testing::PressSpaceOn;
using quarn::testing::Rows;

namespace {

// What the analysis behind OK was handed, and the pointer while it ran.
struct RecordedRun {
  std::optional<quarn::AnalysisRequest> request;
  std::optional<quarn::Strata> strata;
  std::optional<Qt::CursorShape> cursor;
};
RecordedRun recorded;

quarn::ComputedResults RecordRun(const quarn::DataSet&, const quarn::AnalysisRequest& request,
                                 const quarn::Strata& strata) {
  recorded.request = request;
  recorded.strata = strata;
  if (const QCursor* cursor = QApplication::overrideCursor()) recorded.cursor = cursor->shape();
  return {quarn::AnalysisResults(quarn::DichotomousDifResults()), std::nullopt, std::nullopt};
}

void WriteRecordedReport(const quarn::AnalysisRun&, quarn::OutputSink& sink) { sink.Append("report\r\n"); }

// The dichotomous DIF entry with a recording analysis behind OK.
quarn::CatalogEntry RecordingEntry() {
  quarn::CatalogEntry entry = *quarn::FindAnalysis("dif-dichotomous");
  entry.group_compute = &RecordRun;
  entry.write_report = &WriteRecordedReport;
  return entry;
}

// Six cases, six variables: Var 1 the group (three 1s, three 0s), Var 2 to
// Var 4 items, Var 5 an external score, Var 6 missing everywhere.
quarn::DataSet SmallDataSet() {
  const float rows[6][6] = {{1, 1, 0, 1, 2, quarn::MISSING_CODE}, {1, 0, 0, 1, 1, quarn::MISSING_CODE},
                            {1, 1, 1, 1, 3, quarn::MISSING_CODE}, {0, 0, 1, 0, 1, quarn::MISSING_CODE},
                            {0, 1, 1, 1, 3, quarn::MISSING_CODE}, {0, 0, 0, 0, 0, quarn::MISSING_CODE}};
  quarn::DataSet data(6, 6);
  for (std::int32_t row = 0; row < 6; ++row) {
    for (std::int32_t column = 0; column < 6; ++column) data.SetCell(row + 1, column + 1, rows[row][column]);
  }
  return data;
}

}  // namespace

class AnalysisDialogTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void everyControlHasItsCaptionAndDefault_data();
  void everyControlHasItsCaptionAndDefault();
  void framesStandSideBySideWithButtonsCentredBelow();
  void everyWayOfTogglingIsReportedOnce();
  void itemChecking_data();
  void itemChecking();
  void groupListKeepsOneChoice();
  void stratifyingListFollowsTheMatchingChoice();
  void okHandsEveryChoiceToTheAnalysisAndHides();
  void refusedRequestKeepsTheDialogOpen_data();
  void refusedRequestKeepsTheDialogOpen();
  void cancelKeepsEveryChoiceAndTheCloseBoxDestroys();
  void theFeaturesDecideTheControlsBeyondTheFrames();

private:
  quarn::AnalysisDialog* Open(const quarn::CatalogEntry& entry);
  quarn::CheckListWidget* List(const char* name) { return Child<quarn::CheckListWidget>(dialog_, name); }

  quarn::CatalogEntry entry_ = RecordingEntry();
  quarn::CatalogEntry run_entry_ = entry_;
  quarn::DataSet data_ = SmallDataSet();
  quarn::testing::ScriptedMessages messages_;
  quarn::StringSink sink_;
  QPointer<quarn::AnalysisDialog> dialog_;
};

void AnalysisDialogTest::init() {
  recorded = RecordedRun{};
  data_ = SmallDataSet();
  messages_ = quarn::testing::ScriptedMessages{};
  sink_ = quarn::StringSink{};
}

void AnalysisDialogTest::cleanup() { delete dialog_; }

quarn::AnalysisDialog* AnalysisDialogTest::Open(const quarn::CatalogEntry& entry) {
  run_entry_ = entry;
  dialog_ = new quarn::AnalysisDialog(
      quarn::DialogFeaturesOf(entry), data_.VariableCount(),
      [this](const quarn::AnalysisChoices& choices) { return quarn::RunAnalysis(run_entry_, data_, choices, sink_); },
      messages_);
  dialog_->show();
  if (!QTest::qWaitForWindowExposed(dialog_)) qFatal("dialog not shown");
  return dialog_;
}

void AnalysisDialogTest::everyControlHasItsCaptionAndDefault_data() {
  QTest::addColumn<QString>("analysis");
  QTest::addColumn<bool>("min_max_buttons");
  QTest::addColumn<bool>("fixed_size");
  QTest::newRow("dif-dichotomous") << "dif-dichotomous" << false << false;
  QTest::newRow("dif-polytomous") << "dif-polytomous" << false << false;
  QTest::newRow("dtf-dichotomous") << "dtf-dichotomous" << false << true;
  QTest::newRow("dtf-polytomous") << "dtf-polytomous" << false << true;
  QTest::newRow("dsf-cumulative") << "dsf-cumulative" << true << false;
  QTest::newRow("dsf-adjacent") << "dsf-adjacent" << true << false;
}

void AnalysisDialogTest::everyControlHasItsCaptionAndDefault() {
  QFETCH(QString, analysis);
  QFETCH(bool, min_max_buttons);
  QFETCH(bool, fixed_size);
  const quarn::CatalogEntry& entry = *quarn::FindAnalysis(analysis.toStdString());
  Open(entry);

  QCOMPARE(dialog_->objectName().toStdString(), std::string(entry.form_name));
  QCOMPARE(dialog_->windowTitle().toStdString(), std::string(entry.caption));
  QCOMPARE(dialog_->windowFlags().testFlag(Qt::WindowMinimizeButtonHint), min_max_buttons);
  QCOMPARE(dialog_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint), min_max_buttons);
  QVERIFY(dialog_->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  QCOMPARE(dialog_->minimumSize() == dialog_->maximumSize(), fixed_size);

  const std::pair<const char*, const char*> frames[] = {{"fraSelectItems", "Select Items"},
                                                        {"fraSelectGroups", "Select Groups"},
                                                        {"fraStratifying", "Select Stratifying"},
                                                        {"fraOptions", "Options"}};
  for (const auto& [name, caption] : frames) QCOMPARE(Child<QGroupBox>(dialog_, name)->title(), caption);
  const std::pair<const char*, const char*> buttons[] = {{"optRanges", "Range of Items"},
                                                         {"optIndividual", "Individual Items"},
                                                         {"optSum", "Stratify by sum"},
                                                         {"optExternal", "Stratify by external"},
                                                         {"chkPrintStrata", "Print strata \"n\""},
                                                         {"cmdOK", "OK"},
                                                         {"cmdCancel", "Cancel"}};
  for (const auto& [name, caption] : buttons)
    QCOMPARE(Child<QAbstractButton>(dialog_, name)->text(), caption);
  const std::pair<const char*, const char*> labels[] = {
      {"lblReference", "Reference:"}, {"lblFocal", "Focal:"}, {"lblStratumSize", "Stratum Size:"}};
  for (const auto& [name, caption] : labels) QCOMPARE(Child<QLabel>(dialog_, name)->text(), caption);
  const std::pair<const char*, const char*> boxes[] = {
      {"txtReferenceValue", ""}, {"txtFocalValue", ""}, {"txtStratumSize", "1"}};
  for (const auto& [name, text] : boxes) {
    QCOMPARE(Child<QLineEdit>(dialog_, name)->text(), text);
    QCOMPARE(Child<QLineEdit>(dialog_, name)->alignment(), Qt::AlignCenter);
  }

  QVERIFY(Child<QRadioButton>(dialog_, "optRanges")->isChecked());
  QVERIFY(!Child<QRadioButton>(dialog_, "optIndividual")->isChecked());
  QVERIFY(Child<QRadioButton>(dialog_, "optSum")->isChecked());
  QVERIFY(!Child<QRadioButton>(dialog_, "optExternal")->isChecked());
  QVERIFY(!Child<QCheckBox>(dialog_, "chkPrintStrata")->isChecked());
  QCOMPARE(dialog_->GroupVar(), 0);
  QCOMPARE(dialog_->StratVar(), 0);

  for (const char* name : {"lstItems", "lstGroups", "lstStratifying"}) {
    QListWidget* list = List(name);
    QCOMPARE(list->count(), data_.VariableCount());
    for (int row = 0; row < list->count(); ++row)
      QCOMPARE(list->item(row)->text(), QStringLiteral("Var %1").arg(row + 1));
    QVERIFY(CheckedRows(list).isEmpty());
  }
}

void AnalysisDialogTest::framesStandSideBySideWithButtonsCentredBelow() {
  Open(entry_);
  const auto place = [this](const char* name) {
    QWidget* widget = Child<QWidget>(dialog_, name);
    return QRect(widget->mapTo(dialog_, QPoint(0, 0)), widget->size());
  };
  const QRect items = place("fraSelectItems");
  const QRect groups = place("fraSelectGroups");
  const QRect stratifying = place("fraStratifying");
  const QRect options = place("fraOptions");
  QVERIFY(items.right() < groups.left());
  QVERIFY(groups.right() < stratifying.left());
  QVERIFY(stratifying.bottom() < options.top());
  QCOMPARE(options.left(), stratifying.left());
  QVERIFY(place("lstStratifying").height() < place("lstItems").height());
  QVERIFY(place("lstGroups").bottom() < place("txtReferenceValue").top());

  const QRect ok = place("cmdOK");
  const QRect cancel = place("cmdCancel");
  QCOMPARE(ok.top(), cancel.top());
  QVERIFY(ok.right() < cancel.left());
  QVERIFY(ok.top() > items.bottom());
  const int buttons_centre = (ok.left() + cancel.right()) / 2;
  QVERIFY(qAbs(buttons_centre - dialog_->width() / 2) <= 2);

  // The DIF dialogs' group "Purification and adjustment" below the frames
  // adds its own height; the rest keeps its proportions.
  int height = dialog_->height();
  if (const QWidget* group = dialog_->findChild<QWidget*>(QStringLiteral("fraPurification"))) {
    QVERIFY(group->mapTo(dialog_, QPoint(0, 0)).y() > items.bottom());
    QVERIFY(group->mapTo(dialog_, QPoint(0, group->height())).y() < ok.top());
    height -= group->height() + dialog_->layout()->spacing();
  }
  const double width_to_height = static_cast<double>(dialog_->width()) / height;
  QVERIFY2(width_to_height > 1.15 && width_to_height < 1.35, qPrintable(QString::number(width_to_height)));
}

// A click on the box, a click on the text, a double click and the space key
// each change the entry once and are reported once; marks set by the range
// rule are not.
void AnalysisDialogTest::everyWayOfTogglingIsReportedOnce() {
  Open(entry_);
  quarn::CheckListWidget* items = List("lstItems");
  QSignalSpy reports(items, &quarn::CheckListWidget::EntryToggled);

  ClickCheckBox(items, 0);
  QCOMPARE(CheckedRows(items), Rows({1}));
  ClickEntryText(items, 0);
  QCOMPARE(CheckedRows(items), Rows({}));
  PressSpaceOn(items, 1);
  QCOMPARE(CheckedRows(items), Rows({2}));
  ClickEntryText(items, 4);
  QCOMPARE(CheckedRows(items), Rows({2, 3, 4, 5}));
  DoubleClickCheckBox(items, 4);
  QCOMPARE(CheckedRows(items), Rows({2, 3, 4}));

  QList<int> reported_rows;
  for (const QList<QVariant>& report : reports) reported_rows.append(report.at(0).toInt());
  QCOMPARE(reported_rows, QList<int>({0, 0, 1, 4, 4}));

  // A mark set by the program is not reported, so no range is filled.
  items->SetChecked(5, true);
  QCOMPARE(reports.count(), 5);
  QCOMPARE(CheckedRows(items), Rows({2, 3, 4, 6}));
}

void AnalysisDialogTest::itemChecking_data() {
  QTest::addColumn<bool>("individual");
  QTest::addColumn<QList<int>>("clicked");
  QTest::addColumn<QList<int>>("checked");
  QTest::newRow("range fills down to the nearest check above")
      << false << QList<int>{3, 7} << QList<int>{3, 4, 5, 6, 7};
  QTest::newRow("range looks upward only") << false << QList<int>{5, 2} << QList<int>{2, 5};
  QTest::newRow("range fills to the nearest check, not the first")
      << false << QList<int>{5, 2, 9} << QList<int>{2, 5, 6, 7, 8, 9};
  QTest::newRow("range from the first entry") << false << QList<int>{1, 4} << QList<int>{1, 2, 3, 4};
  QTest::newRow("first entry fills nothing") << false << QList<int>{4, 1} << QList<int>{1, 4};
  QTest::newRow("unchecking changes that entry only")
      << false << QList<int>{3, 7, 5} << QList<int>{3, 4, 6, 7};
  QTest::newRow("rechecking inside a range") << false << QList<int>{3, 7, 5, 5} << QList<int>{3, 4, 5, 6, 7};
  QTest::newRow("unchecking the top of a range") << false << QList<int>{3, 7, 3} << QList<int>{4, 5, 6, 7};
  QTest::newRow("individual entries") << true << QList<int>{3, 7} << QList<int>{3, 7};
  QTest::newRow("individual unchecking") << true << QList<int>{3, 7, 3} << QList<int>{7};
}

void AnalysisDialogTest::itemChecking() {
  QFETCH(bool, individual);
  QFETCH(QList<int>, clicked);
  QFETCH(QList<int>, checked);
  data_ = quarn::DataSet(1, 10);
  Open(entry_);
  if (individual) QTest::mouseClick(Child<QRadioButton>(dialog_, "optIndividual"), Qt::LeftButton);
  QCOMPARE(Child<QRadioButton>(dialog_, "optRanges")->isChecked(), !individual);

  quarn::CheckListWidget* items = List("lstItems");
  for (int variable : clicked) ClickCheckBox(items, variable - 1);
  QCOMPARE(CheckedRows(items), Rows(checked));
}

void AnalysisDialogTest::groupListKeepsOneChoice() {
  Open(entry_);
  quarn::CheckListWidget* groups = List("lstGroups");
  ClickCheckBox(groups, 3);
  QCOMPARE(CheckedRows(groups), Rows({4}));
  QCOMPARE(dialog_->GroupVar(), 4);
  ClickEntryText(groups, 1);
  QCOMPARE(CheckedRows(groups), Rows({2}));
  QCOMPARE(dialog_->GroupVar(), 2);
  ClickCheckBox(groups, 1);
  QCOMPARE(CheckedRows(groups), Rows({2}));
  QCOMPARE(dialog_->GroupVar(), 2);
  PressSpaceOn(groups, 1);
  QCOMPARE(CheckedRows(groups), Rows({2}));
  QCOMPARE(dialog_->GroupVar(), 2);
}

void AnalysisDialogTest::stratifyingListFollowsTheMatchingChoice() {
  Open(entry_);
  quarn::CheckListWidget* stratifying = List("lstStratifying");

  ClickCheckBox(stratifying, 2);
  QCOMPARE(CheckedRows(stratifying), Rows({}));
  QCOMPARE(dialog_->StratVar(), 0);

  QTest::mouseClick(Child<QRadioButton>(dialog_, "optExternal"), Qt::LeftButton);
  ClickCheckBox(stratifying, 3);
  ClickCheckBox(stratifying, 4);
  QCOMPARE(CheckedRows(stratifying), Rows({5}));
  QCOMPARE(dialog_->StratVar(), 5);

  // Back on the sum, the mark and the variable stay, a new click is taken
  // back, and the analysis matches on the sum.
  QTest::mouseClick(Child<QRadioButton>(dialog_, "optSum"), Qt::LeftButton);
  ClickCheckBox(stratifying, 1);
  QCOMPARE(CheckedRows(stratifying), Rows({5}));
  QCOMPARE(dialog_->StratVar(), 5);

  ClickCheckBox(List("lstItems"), 1);
  ClickCheckBox(List("lstGroups"), 0);
  QTest::keyClicks(Child<QLineEdit>(dialog_, "txtReferenceValue"), "1");
  QTest::keyClicks(Child<QLineEdit>(dialog_, "txtFocalValue"), "0");
  QTest::mouseClick(Child<QPushButton>(dialog_, "cmdOK"), Qt::LeftButton);
  QVERIFY(messages_.warnings.empty());
  QVERIFY(recorded.request.has_value());
  QVERIFY(!recorded.request->StratifyByExternal);
  // Matched on Var 2 alone: its scores 1,0,1,0,1,0 give strata 0 and 1.
  QCOMPARE(recorded.strata->MinStratum, 0);
  QCOMPARE(recorded.strata->MaxStratum, 1);
}

void AnalysisDialogTest::okHandsEveryChoiceToTheAnalysisAndHides() {
  Open(entry_);
  ClickCheckBox(List("lstItems"), 1);
  ClickCheckBox(List("lstItems"), 3);
  ClickCheckBox(List("lstGroups"), 0);
  QTest::keyClicks(Child<QLineEdit>(dialog_, "txtReferenceValue"), " 1 ");
  QTest::keyClicks(Child<QLineEdit>(dialog_, "txtFocalValue"), "0.0");
  QTest::mouseClick(Child<QRadioButton>(dialog_, "optExternal"), Qt::LeftButton);
  ClickCheckBox(List("lstStratifying"), 4);
  QLineEdit* size = Child<QLineEdit>(dialog_, "txtStratumSize");
  size->selectAll();
  QTest::keyClicks(size, "2");
  QTest::mouseClick(Child<QCheckBox>(dialog_, "chkPrintStrata"), Qt::LeftButton);

  QTest::mouseClick(Child<QPushButton>(dialog_, "cmdOK"), Qt::LeftButton);

  QVERIFY(messages_.warnings.empty());
  QVERIFY(recorded.request.has_value());
  const quarn::AnalysisRequest& request = *recorded.request;
  QCOMPARE(request.SelectedItems, std::vector<std::int32_t>({2, 3, 4}));
  QCOMPARE(request.GroupVar, 1);
  QCOMPARE(request.ReferenceText, std::string(" 1 "));
  QCOMPARE(request.FocalText, std::string("0.0"));
  QVERIFY(request.StratifyByExternal);
  QCOMPARE(request.StratVar, 5);
  QCOMPARE(request.StratumSize, 2.0);
  QVERIFY(request.PrintStrata);
  // The dialog's own data set: Var 1 holds three 1s and three 0s.
  QCOMPARE(recorded.strata->RefCount, 3);
  QCOMPARE(recorded.strata->FocalCount, 3);

  QCOMPARE(recorded.cursor, std::optional<Qt::CursorShape>(Qt::WaitCursor));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QCOMPARE(sink_.Text(), std::string("report\r\n"));
  QVERIFY(dialog_->isHidden());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!dialog_.isNull());
}

void AnalysisDialogTest::refusedRequestKeepsTheDialogOpen_data() {
  QTest::addColumn<bool>("no_data");
  QTest::addColumn<QList<int>>("items");
  QTest::addColumn<int>("group");
  QTest::addColumn<int>("clicked_under_sum");
  QTest::addColumn<int>("clicked_under_external");
  QTest::addColumn<QString>("message");
  const QString no_item = "At least one item must be selected.";
  const QString no_external = "An external stratifying variable must be selected.";
  QTest::newRow("no data set") << true << QList<int>{} << 0 << 0 << 0 << no_item;
  QTest::newRow("no item") << false << QList<int>{} << 1 << 0 << 0 << no_item;
  QTest::newRow("no group") << false << QList<int>{2} << 0 << 0 << 0
                            << "A grouping variable must be selected.";
  QTest::newRow("external never clicked") << false << QList<int>{2} << 1 << 0 << -1 << no_external;
  QTest::newRow("clicked only under the sum") << false << QList<int>{2} << 1 << 5 << -1 << no_external;
  QTest::newRow("external missing everywhere")
      << false << QList<int>{2} << 1 << 0 << 6 << "The stratifying variable has no valid values.";
}

// clicked_under_external: -1 chooses "Stratify by external" without a
// click, 0 leaves "Stratify by sum" chosen.
void AnalysisDialogTest::refusedRequestKeepsTheDialogOpen() {
  QFETCH(bool, no_data);
  QFETCH(QList<int>, items);
  QFETCH(int, group);
  QFETCH(int, clicked_under_sum);
  QFETCH(int, clicked_under_external);
  QFETCH(QString, message);
  if (no_data) data_ = quarn::DataSet();
  Open(entry_);
  for (int variable : items) ClickCheckBox(List("lstItems"), variable - 1);
  if (group != 0) ClickCheckBox(List("lstGroups"), group - 1);
  QTest::keyClicks(Child<QLineEdit>(dialog_, "txtReferenceValue"), "1");
  QTest::keyClicks(Child<QLineEdit>(dialog_, "txtFocalValue"), "0");
  if (clicked_under_sum != 0) ClickCheckBox(List("lstStratifying"), clicked_under_sum - 1);
  if (clicked_under_external != 0)
    QTest::mouseClick(Child<QRadioButton>(dialog_, "optExternal"), Qt::LeftButton);
  if (clicked_under_external > 0) ClickCheckBox(List("lstStratifying"), clicked_under_external - 1);

  QTest::mouseClick(Child<QPushButton>(dialog_, "cmdOK"), Qt::LeftButton);

  QCOMPARE(messages_.warnings.size(), std::size_t{1});
  QCOMPARE(messages_.warnings[0].title, std::string("Analysis Error"));
  QCOMPARE(QString::fromStdString(messages_.warnings[0].text), message);
  QVERIFY(!recorded.request.has_value());
  QVERIFY(sink_.Text().empty());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QVERIFY(dialog_->isVisible());
  QCOMPARE(CheckedRows(List("lstItems")), Rows(items));
}

void AnalysisDialogTest::cancelKeepsEveryChoiceAndTheCloseBoxDestroys() {
  Open(entry_);
  ClickCheckBox(List("lstItems"), 1);
  ClickCheckBox(List("lstItems"), 3);
  QTest::mouseClick(Child<QRadioButton>(dialog_, "optIndividual"), Qt::LeftButton);
  ClickCheckBox(List("lstGroups"), 0);
  QTest::keyClicks(Child<QLineEdit>(dialog_, "txtReferenceValue"), "1");
  QTest::keyClicks(Child<QLineEdit>(dialog_, "txtFocalValue"), "2");
  QTest::mouseClick(Child<QRadioButton>(dialog_, "optExternal"), Qt::LeftButton);
  ClickCheckBox(List("lstStratifying"), 4);
  QLineEdit* size = Child<QLineEdit>(dialog_, "txtStratumSize");
  size->selectAll();
  QTest::keyClicks(size, "0.5");
  QTest::mouseClick(Child<QCheckBox>(dialog_, "chkPrintStrata"), Qt::LeftButton);

  QTest::mouseClick(Child<QPushButton>(dialog_, "cmdCancel"), Qt::LeftButton);
  QVERIFY(dialog_->isHidden());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!dialog_.isNull());
  QVERIFY(sink_.Text().empty());
  QVERIFY(!recorded.request.has_value());

  dialog_->show();
  QVERIFY(QTest::qWaitForWindowExposed(dialog_));
  QCOMPARE(CheckedRows(List("lstItems")), Rows({2, 3, 4}));
  QVERIFY(Child<QRadioButton>(dialog_, "optIndividual")->isChecked());
  QCOMPARE(CheckedRows(List("lstGroups")), Rows({1}));
  QCOMPARE(dialog_->GroupVar(), 1);
  QCOMPARE(Child<QLineEdit>(dialog_, "txtReferenceValue")->text(), QStringLiteral("1"));
  QCOMPARE(Child<QLineEdit>(dialog_, "txtFocalValue")->text(), QStringLiteral("2"));
  QVERIFY(Child<QRadioButton>(dialog_, "optExternal")->isChecked());
  QCOMPARE(CheckedRows(List("lstStratifying")), Rows({5}));
  QCOMPARE(dialog_->StratVar(), 5);
  QCOMPARE(size->text(), QStringLiteral("0.5"));
  QVERIFY(Child<QCheckBox>(dialog_, "chkPrintStrata")->isChecked());

  dialog_->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(dialog_.isNull());
}

// A dialog has the controls its features name and no others, whatever its
// name: made-up features, each control checked by its objectName.
void AnalysisDialogTest::theFeaturesDecideTheControlsBeyondTheFrames() {
  struct Case {
    quarn::DialogFeatures features;
    int flag_rules;  // entries of cboPurifyRule; 0: no purification group
  };
  const std::vector<Case> cases{
      {{.form_name = "frmMadeUp", .caption = "Made Up", .dif_options = quarn::FlagRules::Polytomous,
        .focal_list = true},
       1},
      {{.form_name = "frmMadeUp", .caption = "Made Up", .border = quarn::DialogBorder::SizableWithMinMax,
        .effect_sizes = true},
       0},
      {{.form_name = "frmDichotomous", .caption = "Dichotomous Models"}, 0},
  };
  for (const Case& c : cases) {
    const quarn::DialogFeatures& features = c.features;
    dialog_ = new quarn::AnalysisDialog(features, data_.VariableCount(), {}, messages_);
    const auto has = [this](const char* name) {
      return dialog_->findChild<QWidget*>(QString::fromLatin1(name)) != nullptr;
    };
    QCOMPARE(dialog_->objectName().toStdString(), std::string(features.form_name));
    QCOMPARE(has("fraPurification"), c.flag_rules > 0);
    QCOMPARE(has("optRest"), c.flag_rules > 0);
    QCOMPARE(has("chkPValues"), c.flag_rules > 0);
    if (c.flag_rules > 0) QCOMPARE(Child<QComboBox>(dialog_, "cboPurifyRule")->count(), c.flag_rules);
    QCOMPARE(has("chkEffectSizes"), features.effect_sizes);
    QCOMPARE(has("lstFocalValues"), features.focal_list);
    QCOMPARE(has("cmdAddFocal"), features.focal_list);
    QCOMPARE(dialog_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint),
             features.border == quarn::DialogBorder::SizableWithMinMax);
    delete dialog_;
  }
}

QTEST_MAIN(AnalysisDialogTest)
#include "analysis_dialog_test.moc"
