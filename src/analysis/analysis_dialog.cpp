/*
 * Builds a dialog for requesting an analysis from a set of feature flags and turns its controls
 * into an AnalysisChoices for a run callback. The constructor builds the controls, fills the
 * variable lists, adds the purification and logistic rows and sizes the window last, as later
 * steps use widgets made by earlier ones. Controls that the features do not ask for stay null, and
 * later code tests those pointers to know what the dialog offers. Clicks in the lists pass through
 * handlers that keep the selection rules and record the chosen variables. OK reads the choices and
 * runs them; a refusal leaves the dialog open.
 */
#include "analysis/analysis_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

#include "analysis/check_list_widget.h"
#include "analysis/named_widget.h"
#include "analysis/purification_widget.h"
#include "analysis/scrolling_body_widget.h"
#include "analysis/sibtest_options_widget.h"
#include "data/twips_widget.h"
#include "data/variable_entry.h"
#include "numbers/number_text.h"

namespace quarn {
namespace {

// Against the stretch of 1 given to the focal value list, this leaves the variables about two
// thirds of the height the two lists share.
constexpr int kGroupListStretch = 2;

// The box is made without a parent and gets one from the layout it is placed in, so a caller must
// add it to a layout.
QLineEdit* CentredTextBox(const char* name, const QString& text) {
  auto* box = Named(new QLineEdit(text), name);
  box->setAlignment(Qt::AlignCenter);
  return box;
}

// Two typed group values that name one group: the same text, or numbers of
// the same 32-bit value, as the request check reads them.
bool SameGroupValue(const std::string& listed, const std::string& typed) {
  // Equal texts match even when neither is a number.
  if (listed == typed) return true;
  const std::optional<TypedNumber> a = ReadValidNumberText(listed);
  const std::optional<TypedNumber> b = ReadValidNumberText(typed);
  // Numbers are compared as floats, so 16777216 and 16777217 name one group: the second has no
  // float of its own and rounds to the first. If either text is not a valid number, differing
  // texts are different groups.
  return a && b && a->nearest_float == b->nearest_float;
}

// Variables count from 1 and names from 0. The names may be fewer than the variables: with two
// names, variable 3 looks for index 2 and gets an empty name.
QString EntryOf(std::int32_t variable, const std::vector<std::string>& names) {
  const std::size_t index = static_cast<std::size_t>(variable - 1);
  return QString::fromStdString(VariableEntry(variable, index < names.size() ? names[index] : std::string()));
}

}  // namespace

// CustomizeWindowHint switches off the default title bar parts, so just the ones listed here
// appear. A border that is neither of the two tested below keeps this basic set.
Qt::WindowFlags DialogWindowFlags(DialogBorder border) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint;
  if (border == DialogBorder::SizableWithMinMax) flags |= Qt::WindowMinMaxButtonsHint;
  if (border == DialogBorder::FixedNoMinMax) flags |= Qt::MSWindowsFixedSizeDialogHint;
  return flags;
}

// The dialog is touched again after done returns, so a slot that runs during done must not delete
// it directly.
void HideKeepingDialog(QDialog& dialog, int result) {
  // QDialog::done closes the window, and a close destroys a dialog marked
  // WA_DeleteOnClose; with the mark lifted for the moment it only hides.
  const bool delete_on_close = dialog.testAttribute(Qt::WA_DeleteOnClose);
  dialog.setAttribute(Qt::WA_DeleteOnClose, false);
  // The qualified call reaches QDialog's own done. A virtual call would come back through
  // AnalysisDialog::done to this function without end.
  dialog.QDialog::done(result);
  // The earlier setting is restored rather than set to true, so a dialog that was not marked does
  // not start to destroy itself.
  dialog.setAttribute(Qt::WA_DeleteOnClose, delete_on_close);
}

// Override cursors form a stack: the constructor pushes one and the destructor pops one, so
// objects may nest, and the pointer comes back on an early return or an exception too.
BusyPointer::BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
BusyPointer::~BusyPointer() { QApplication::restoreOverrideCursor(); }

AnalysisDialog::AnalysisDialog(const DialogFeatures& features, std::int32_t variable_count, RunChoices run,
                               Messages& messages, QWidget* parent, const std::vector<std::string>& names)
    : QDialog(parent), run_(std::move(run)), messages_(messages) {
  // Built from pointer and length, so the text needs no terminating zero.
  setObjectName(QString::fromUtf8(features.form_name.data(), static_cast<qsizetype>(features.form_name.size())));
  setWindowTitle(QString::fromUtf8(features.caption.data(), static_cast<qsizetype>(features.caption.size())));
  setAttribute(Qt::WA_DeleteOnClose);
  BuildControls(features);
  LoadVariables(variable_count, names);
  if (features.dif_options) AddPurificationControls(*features.dif_options, variable_count, names);
  AddLogisticControls(features);
  SetBorder(features.border, features.size);
}

// accept and reject both end here, so OK, Cancel and Escape hide the dialog and leave its controls
// as they were set.
void AnalysisDialog::done(int result) { HideKeepingDialog(*this, result); }

void AnalysisDialog::BuildControls(const DialogFeatures& features) {
  auto* items_frame = Named(new QGroupBox(QStringLiteral("Select Items")), "fraSelectItems");
  items_ = Named(new CheckListWidget, "lstItems");
  ranges_ = Named(new QRadioButton(QStringLiteral("Range of Items")), "optRanges");
  individual_ = Named(new QRadioButton(QStringLiteral("Individual Items")), "optIndividual");
  // Radio buttons with the same parent exclude each other, so the frame alone makes these two a
  // pair, and one must be checked at the start.
  ranges_->setChecked(true);
  auto* items_layout = new QVBoxLayout(items_frame);
  items_layout->addWidget(items_, 1);
  items_layout->addWidget(ranges_);
  items_layout->addWidget(individual_);

  auto* groups_frame = Named(new QGroupBox(QStringLiteral("Select Groups")), "fraSelectGroups");
  groups_ = Named(new CheckListWidget, "lstGroups");
  auto* reference_label = Named(new QLabel(QStringLiteral("Reference:")), "lblReference");
  reference_value_ = CentredTextBox("txtReferenceValue", QString());
  auto* focal_label = Named(new QLabel(QStringLiteral("Focal:")), "lblFocal");
  focal_value_ = CentredTextBox("txtFocalValue", QString());
  reference_label->setBuddy(reference_value_);
  focal_label->setBuddy(focal_value_);
  auto* values_layout = new QGridLayout;
  values_layout->addWidget(reference_label, 0, 0);
  values_layout->addWidget(reference_value_, 0, 1);
  values_layout->addWidget(focal_label, 1, 0);
  values_layout->addWidget(focal_value_, 1, 1);
  auto* groups_layout = new QVBoxLayout(groups_frame);
  groups_layout->addWidget(groups_, kGroupListStretch);
  groups_layout->addLayout(values_layout);
  // With a list, the focal box becomes the place to type the next value: AddFocalValue moves its
  // text into the list, and FocalListText joins both for the request.
  if (features.focal_list) {
    focal_label->setText(QStringLiteral("Focal values:"));
    focal_values_ = Named(new QListWidget, "lstFocalValues");
    auto* add = Named(new QPushButton(QStringLiteral("Add")), "cmdAddFocal");
    auto* remove = Named(new QPushButton(QStringLiteral("Remove")), "cmdRemoveFocal");
    auto* list_buttons = new QHBoxLayout;
    list_buttons->addWidget(add);
    list_buttons->addWidget(remove);
    // The grouping variable is looked for among all the variables; the focal
    // values are a few: the variables get the larger share of the frame.
    groups_layout->addWidget(focal_values_, 1);
    groups_layout->addLayout(list_buttons);
    connect(add, &QPushButton::clicked, this, &AnalysisDialog::AddFocalValue);
    // Deleting a list item also takes it out of its list. With no current item the pointer is null
    // and the delete does nothing.
    connect(remove, &QPushButton::clicked, this, [this] { delete focal_values_->currentItem(); });
  }

  // The stratifying list is shorter than the item and group lists: its
  // frame shares the right-hand column with the options. A dialog without
  // them has its own options there.
  auto* right_column = new QVBoxLayout;
  // This comes before the effect sizes because it creates the options frame that they share.
  if (features.stratifying) AddStratifyingControls(*right_column);
  if (features.effect_sizes) {
    // Without stratifying controls no options frame exists yet, so one is made here; an
    // unconditional call would add a second frame.
    if (options_layout_ == nullptr) AddOptionsFrame(*right_column);
    effect_sizes_ = Named(new QCheckBox(QStringLiteral("Effect sizes")), "chkEffectSizes");
    options_layout_->addWidget(effect_sizes_);
  }
  if (features.sibtest_options) {
    sibtest_ = new SibtestOptionsWidget;
    right_column->addWidget(sibtest_);
    // The stretch takes the spare height, so the options stay together at the top of the column.
    right_column->addStretch(1);
  }

  auto* frames = new QHBoxLayout;
  frames->addWidget(items_frame, 1);
  frames->addWidget(groups_frame, 1);
  frames->addLayout(right_column, 1);

  auto* ok = Named(new QPushButton(QStringLiteral("OK")), "cmdOK");
  auto* cancel = Named(new QPushButton(QStringLiteral("Cancel")), "cmdCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch(1);

  // The frames and the purification group scroll where the screen has no
  // room for them; OK and Cancel stay in view below them.
  auto* body = new QWidget;
  // Kept as a member because AddPurificationControls appends its group to this layout later.
  body_layout_ = new QVBoxLayout(body);
  body_layout_->setContentsMargins(0, 0, 0, 0);
  body_layout_->addLayout(frames, 1);
  auto* dialog_layout = new QVBoxLayout(this);
  dialog_layout->addWidget(new ScrollingBodyWidget(body), 1);
  // The buttons must remain the last entry of this layout: AddLogisticControls finds its place by
  // counting back from the end.
  dialog_layout->addLayout(buttons);

  connect(items_, &CheckListWidget::EntryToggled, this, &AnalysisDialog::ItemToggled);
  connect(groups_, &CheckListWidget::EntryToggled, this, &AnalysisDialog::GroupToggled);
  // OK is not tied to accept directly, as the dialog may close only once the run has not been
  // refused.
  connect(ok, &QPushButton::clicked, this, &AnalysisDialog::RunRequestedAnalysis);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// ReadChoices tests by_external_ alone before it reads the stratum size and the print box, so
// these controls must be created together.
void AnalysisDialog::AddStratifyingControls(QVBoxLayout& column) {
  auto* stratifying_frame = Named(new QGroupBox(QStringLiteral("Select Stratifying")), "fraStratifying");
  stratifying_ = Named(new CheckListWidget, "lstStratifying");
  by_sum_ = Named(new QRadioButton(QStringLiteral("Stratify by sum")), "optSum");
  by_external_ = Named(new QRadioButton(QStringLiteral("Stratify by external")), "optExternal");
  by_sum_->setChecked(true);
  auto* stratifying_layout = new QVBoxLayout(stratifying_frame);
  stratifying_layout->addWidget(stratifying_, 1);
  stratifying_layout->addWidget(by_sum_);
  stratifying_layout->addWidget(by_external_);
  column.addWidget(stratifying_frame, 1);

  AddOptionsFrame(column);
  auto* stratum_size_label = Named(new QLabel(QStringLiteral("Stratum Size:")), "lblStratumSize");
  stratum_size_ = CentredTextBox("txtStratumSize", QStringLiteral("1"));
  stratum_size_label->setBuddy(stratum_size_);
  print_strata_ = Named(new QCheckBox(QStringLiteral("Print strata \"n\"")), "chkPrintStrata");
  auto* size_layout = new QHBoxLayout;
  size_layout->addWidget(stratum_size_label);
  size_layout->addWidget(stratum_size_);
  options_layout_->addLayout(size_layout);
  options_layout_->addWidget(print_strata_);
  connect(stratifying_, &CheckListWidget::EntryToggled, this, &AnalysisDialog::StratifyingToggled);
}

// Sets options_layout_, whose being non-null tells BuildControls that the frame exists.
void AnalysisDialog::AddOptionsFrame(QVBoxLayout& column) {
  auto* options_frame = Named(new QGroupBox(QStringLiteral("Options")), "fraOptions");
  options_layout_ = new QVBoxLayout(options_frame);
  column.addWidget(options_frame);
}

// Must follow BuildControls, which creates body_layout_ and, where the features ask for it,
// by_external_.
void AnalysisDialog::AddPurificationControls(FlagRules rules, std::int32_t variable_count,
                                             const std::vector<std::string>& names) {
  QStringList variables;
  for (std::int32_t variable = 1; variable <= variable_count; ++variable) variables.append(EntryOf(variable, names));
  purification_ = new PurificationWidget(rules, variables);
  body_layout_->addWidget(purification_);
  // Without the matching choices every item is matched on its rest score.
  if (by_external_ == nullptr) return;
  by_rest_ = Named(new QRadioButton(QStringLiteral("Stratify by rest score")), "optRest");
  // Placing the button in the layout of the frame gives it the same parent as the sum and external
  // buttons, which makes it exclusive with them.
  by_external_->parentWidget()->layout()->addWidget(by_rest_);
  // toggled fires on checking and on unchecking, so the widget also hears when external matching
  // is left.
  connect(by_external_, &QRadioButton::toggled, purification_, &PurificationWidget::SetExternalMatching);
}

// With neither feature, logistic_row_ stays null and SetBorder reserves no height for it.
void AnalysisDialog::AddLogisticControls(const DialogFeatures& features) {
  if (!features.logistic_test && !features.logistic_type) return;
  logistic_row_ = new QWidget;
  auto* row = new QHBoxLayout(logistic_row_);
  row->setContentsMargins(0, 0, 0, 0);
  if (features.logistic_test) {
    auto* frame = Named(new QGroupBox(QStringLiteral("Test")), "fraLogisticTest");
    auto* likelihood_ratio = Named(new QRadioButton(QStringLiteral("Likelihood ratio")), "optLikelihoodRatio");
    wald_ = Named(new QRadioButton(QStringLiteral("Wald")), "optWald");
    // This button needs no member: ReadChoices sets a test just for Wald and otherwise leaves the
    // default of AnalysisChoices.
    likelihood_ratio->setChecked(true);
    auto* buttons = new QHBoxLayout(frame);
    buttons->addWidget(likelihood_ratio);
    buttons->addWidget(wald_);
    buttons->addStretch(1);
    row->addWidget(frame, 1);
  }
  if (features.logistic_type) {
    auto* frame = Named(new QGroupBox(QStringLiteral("DIF type")), "fraDifType");
    uniform_ = Named(new QRadioButton(QStringLiteral("Uniform")), "optUniform");
    nonuniform_ = Named(new QRadioButton(QStringLiteral("Non-uniform")), "optNonuniform");
    auto* both = Named(new QRadioButton(QStringLiteral("Both")), "optBothTypes");
    // Like the likelihood ratio, this choice is read from the other buttons being unchecked. Each
    // frame is a parent of its own, so the test and the type are chosen independently.
    both->setChecked(true);
    auto* buttons = new QHBoxLayout(frame);
    buttons->addWidget(uniform_);
    buttons->addWidget(nonuniform_);
    buttons->addWidget(both);
    buttons->addStretch(1);
    row->addWidget(frame, 1);
  }
  // Below the frames and the purification group, above OK and Cancel.
  auto* dialog_layout = static_cast<QVBoxLayout*>(layout());
  // With the body and the buttons the count is 2, so the row goes in at index 1 and the buttons
  // move to index 2.
  dialog_layout->insertWidget(dialog_layout->count() - 1, logistic_row_);
}

// The lists get the variables in the same order, variable 1 as entry 0. The click handlers and
// ReadChoices rely on this when they add 1 to an entry.
void AnalysisDialog::LoadVariables(std::int32_t variable_count, const std::vector<std::string>& names) {
  for (std::int32_t variable = 1; variable <= variable_count; ++variable) {
    items_->AddEntry(EntryOf(variable, names));
    groups_->AddEntry(EntryOf(variable, names));
    if (stratifying_ != nullptr) stratifying_->AddEntry(EntryOf(variable, names));
  }
  if (stratum_size_ != nullptr) stratum_size_->setText(QStringLiteral("1"));
  if (print_strata_ != nullptr) print_strata_->setChecked(false);
  if (effect_sizes_ != nullptr) effect_sizes_->setChecked(false);
}

void AnalysisDialog::SetBorder(DialogBorder border, TwipsSize size_in_twips) {
  // Changing the window flags hides a window that is already shown, so this belongs in
  // construction, before the dialog appears.
  setWindowFlags(DialogWindowFlags(border));
  QSize size(TwipsToPixels(size_in_twips.width, this), TwipsToPixels(size_in_twips.height, this));
  // The rows below the frames add their own heights, so that the frames keep theirs.
  for (QWidget* below_frames : {static_cast<QWidget*>(purification_), logistic_row_}) {
    // A row with a size hint of 80 pixels and a spacing of 6 makes the window 86 pixels higher.
    if (below_frames != nullptr) size.rheight() += below_frames->sizeHint().height() + body_layout_->spacing();
  }
  if (border == DialogBorder::FixedNoMinMax) {
    // A fixed size sets both the smallest and the largest size, while resize below only gives the
    // size to start with.
    setFixedSize(size);
  } else {
    resize(size);
  }
}

void AnalysisDialog::ItemToggled(std::int32_t entry) {
  // With individual items chosen nothing more is done, and the click stands by itself.
  if (ranges_->isChecked()) items_->CheckRangeUpTo(entry);
}

// One grouping variable: the entry clicked, whether the click checked or
// unchecked it.
void AnalysisDialog::GroupToggled(std::int32_t entry) {
  // Clearing first and then checking the clicked entry means that a click on the chosen group
  // checks it again: the choice can be changed but not emptied.
  groups_->UncheckAll();
  groups_->SetChecked(entry, true);
  // Entry 4 is variable 5. The number is kept in 16 bits, so the variables may not go beyond
  // 32767.
  group_var_ = static_cast<std::int16_t>(entry + 1);
}

// The stratifying variable can be chosen only while matching on an external
// variable; otherwise the click is taken back.
void AnalysisDialog::StratifyingToggled(std::int32_t entry) {
  if (!by_external_->isChecked()) {
    stratifying_->SetChecked(entry, false);
    return;
  }
  stratifying_->UncheckAll();
  stratifying_->SetChecked(entry, true);
  // The number is kept when the user returns to another way of matching, so it has a meaning only
  // together with stratify_by_external.
  strat_var_ = static_cast<std::int16_t>(entry + 1);
}

void AnalysisDialog::RunRequestedAnalysis() {
  std::optional<Message> refusal;
  {
    // The inner block ends before any warning is shown, so the message appears with the normal
    // pointer.
    BusyPointer busy;
    // An empty result means that the run was not refused.
    refusal = run_(ReadChoices());
  }
  if (refusal) {
    messages_.Warn(*refusal);
    // The dialog stays open with its entries, so that they can be corrected and run again.
    return;
  }
  accept();
}

// Texts are handed over as typed, without being checked here; a refusal comes from the run
// callback.
AnalysisChoices AnalysisDialog::ReadChoices() const {
  AnalysisChoices choices;
  for (const std::int32_t entry : items_->CheckedEntries()) choices.checked_items.push_back(entry + 1);
  choices.group_var = group_var_;
  choices.reference_text = reference_value_->text().toStdString();
  choices.focal_text = focal_value_->text().toStdString();
  // Where there is a list, the joined values replace the text of the box, which FocalListText has
  // already included.
  if (focal_values_ != nullptr) choices.focal_text = FocalListText();
  if (by_external_ != nullptr) {
    choices.stratify_by_external = by_external_->isChecked();
    choices.strat_var = strat_var_;
    choices.stratum_size_text = stratum_size_->text().toStdString();
    choices.print_strata = print_strata_->isChecked();
  }
  // Without the matching choices the dialog matches on the rest score.
  const bool rest_score = by_rest_ == nullptr || by_rest_->isChecked();
  // A dialog without a purification group leaves dif_options at its default.
  if (purification_ != nullptr) choices.dif_options = purification_->Choices(rest_score);
  choices.effect_sizes = effect_sizes_ != nullptr && effect_sizes_->isChecked();
  if (wald_ != nullptr && wald_->isChecked()) choices.logistic_options.Test = LogisticTest::Wald;
  if (uniform_ != nullptr && uniform_->isChecked()) choices.logistic_options.Comparison = LogisticComparison::Uniform;
  // If neither type button is checked, or the dialog has none, Comparison keeps its default.
  if (nonuniform_ != nullptr && nonuniform_->isChecked()) {
    choices.logistic_options.Comparison = LogisticComparison::NonUniform;
  }
  if (sibtest_ != nullptr) choices.sibtest_options = sibtest_->Choices();
  return choices;
}

// A value the list holds already, written the same or as the same number,
// is refused as it is added, before the request check would refuse the run.
void AnalysisDialog::AddFocalValue() {
  const QString value = focal_value_->text();
  if (value.isEmpty()) return;
  for (int row = 0; row < focal_values_->count(); ++row) {
    if (SameGroupValue(focal_values_->item(row)->text().toStdString(), value.toStdString())) {
      messages_.Warn(Message{kAnalysisErrorTitle,
                             "The focal group value " + value.toStdString() + " is in the list already."});
      focal_value_->setFocus();
      // The refused text stays selected, so typing replaces it.
      focal_value_->selectAll();
      return;
    }
  }
  focal_values_->addItem(value);
  // Clearing the box also keeps FocalListText from counting the value twice, once from the list
  // and once from the box.
  focal_value_->clear();
}

std::string AnalysisDialog::FocalListText() const {
  // A value typed but not yet added still counts, after the listed ones.
  QStringList values;
  for (int row = 0; row < focal_values_->count(); ++row) values.append(focal_values_->item(row)->text());
  if (!focal_value_->text().isEmpty()) values.append(focal_value_->text());
  // With 2 and 3 in the list and 4 still in the box the result is "2,3,4"; with nothing in either
  // it is empty.
  return values.join(QLatin1Char(',')).toStdString();
}

}  // namespace quarn
