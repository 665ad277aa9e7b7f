#include "analysis/purification_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "analysis/check_list_widget.h"
#include "analysis/named_widget.h"
#include "analysis/typed_alpha.h"

namespace quarn {
namespace {

constexpr int kAnchorListRows = 4;
constexpr const char* kSeveralFocalGroupsRule =
    "Several focal groups are flagged by the GMH statistic: the CDR flag and ETS class C belong to one focal "
    "group's 2 x 2 tables.";

// The rule box's first entry, the chi-square rule of the analysis.
QString ChiSquareRuleEntry(FlagRules rules) {
  switch (rules) {
    case FlagRules::Polytomous: return QStringLiteral("Mantel chi-square");
    case FlagRules::Regression: return QStringLiteral("Chi-square");
    case FlagRules::Sibtest: return QStringLiteral("SIBTEST chi-square");
    case FlagRules::Dichotomous:
    case FlagRules::SeveralFocalGroups: break;
  }
  return QStringLiteral("MH chi-square");
}

// Why the rule box of the analyses that flag by their chi-square alone holds
// that one rule and is disabled; empty for the analyses whose box has more.
QString OnlyRuleReason(FlagRules rules) {
  switch (rules) {
    case FlagRules::Polytomous: return QStringLiteral("Polytomous items are flagged by the Mantel chi-square.");
    case FlagRules::Regression:
      return QStringLiteral("Logistic regression DIF is flagged by the chi-square of its chosen test.");
    case FlagRules::Sibtest: return QStringLiteral("SIBTEST items are flagged by the SIBTEST chi-square.");
    case FlagRules::Dichotomous:
    case FlagRules::SeveralFocalGroups: break;
  }
  return {};
}

// Enables the control, or disables it with the reason as its tooltip.
void EnableOr(QWidget* widget, bool enabled, const QString& reason) {
  widget->setEnabled(enabled);
  widget->setToolTip(enabled ? QString() : reason);
}

}  // namespace

PurificationWidget::PurificationWidget(FlagRules rules, const QStringList& variables, QWidget* parent)
    : QGroupBox(QStringLiteral("Purification and adjustment"), parent), rules_(rules) {
  const bool one_rule = !OnlyRuleReason(rules).isEmpty();
  setObjectName(QStringLiteral("fraPurification"));
  purify_ = Named(new QCheckBox(QStringLiteral("Purify the matching sum")), "chkPurify");
  auto* steps_label = Named(new QLabel(QStringLiteral("Maximum steps:")), "lblPurifyMax");
  max_steps_ = Named(new QSpinBox, "spnPurifyMax");
  max_steps_->setRange(1, 1000);
  max_steps_->setValue(10);
  steps_label->setBuddy(max_steps_);
  auto* rule_label = Named(new QLabel(QStringLiteral("Flag rule:")), "lblPurifyRule");
  rule_ = Named(new QComboBox, "cboPurifyRule");
  rule_->addItem(ChiSquareRuleEntry(rules));
  if (!one_rule) {
    rule_->addItem(QStringLiteral("CDR flag"));
    rule_->addItem(QStringLiteral("ETS class C"));
  }
  if (rules == FlagRules::SeveralFocalGroups) {
    // The entries stay in the order of PurificationRule; only the first applies.
    auto* entries = static_cast<QStandardItemModel*>(rule_->model());
    for (int entry = 1; entry < rule_->count(); ++entry) {
      entries->item(entry)->setEnabled(false);
      entries->item(entry)->setToolTip(QString::fromLatin1(kSeveralFocalGroupsRule));
    }
  }
  rule_label->setBuddy(rule_);
  auto* alpha_label = Named(new QLabel(QStringLiteral("Alpha:")), "lblAlpha");
  p_values_ = Named(new QCheckBox(QStringLiteral("p-values")), "chkPValues");
  alpha_ = Named(new QLineEdit(QString::fromStdString(LocalDefaultAlphaText())), "txtAlpha");
  alpha_->setAlignment(Qt::AlignCenter);
  alpha_label->setBuddy(alpha_);
  auto* method_label = Named(new QLabel(QStringLiteral("Adjustment:")), "lblPAdjust");
  method_ = Named(new QComboBox, "cboPAdjust");
  // In the order of PAdjustMethod.
  for (const char* name : {"None", "Bonferroni", "Holm", "Hochberg", "Hommel", "Benjamini-Hochberg",
                           "Benjamini-Yekutieli"}) {
    method_->addItem(QString::fromLatin1(name));
  }
  method_label->setBuddy(method_);
  // The flag rules are short and shown whole; the group fits the dialog's
  // width whatever the longest method name, which the open list shows whole.
  qsizetype longest_rule = 0;
  for (int entry = 0; entry < rule_->count(); ++entry) longest_rule = std::max(longest_rule, rule_->itemText(entry).size());
  for (QComboBox* box : {rule_, method_}) box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  rule_->setMinimumContentsLength(static_cast<int>(longest_rule));
  method_->setMinimumContentsLength(6);
  after_last_step_ = Named(new QRadioButton(QStringLiteral("After the last step")), "optAdjustAfter");
  each_step_ = Named(new QRadioButton(QStringLiteral("At each step")), "optAdjustEachStep");
  after_last_step_->setChecked(true);
  anchors_ = Named(new QCheckBox(QStringLiteral("Anchor items")), "chkAnchors");
  anchor_items_ = Named(new CheckListWidget, "lstAnchors");
  for (const QString& variable : variables) anchor_items_->AddEntry(variable);
  anchor_items_->setMaximumHeight(anchor_items_->sizeHintForRow(0) * kAnchorListRows + 2 * anchor_items_->frameWidth());

  auto* grid = new QGridLayout;
  grid->addWidget(purify_, 0, 0, 1, 2);
  grid->addWidget(steps_label, 1, 0);
  grid->addWidget(max_steps_, 1, 1);
  grid->addWidget(rule_label, 2, 0);
  grid->addWidget(rule_, 2, 1);
  grid->addWidget(p_values_, 3, 0, 1, 2);
  grid->addWidget(alpha_label, 0, 2);
  grid->addWidget(alpha_, 0, 3);
  grid->addWidget(method_label, 1, 2);
  grid->addWidget(method_, 1, 3);
  grid->addWidget(after_last_step_, 2, 2, 1, 2);
  grid->addWidget(each_step_, 3, 2, 1, 2);
  auto* anchors_column = new QVBoxLayout;
  anchors_column->addWidget(anchors_);
  anchors_column->addWidget(anchor_items_);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(grid, 3);
  layout->addLayout(anchors_column, 1);

  connect(purify_, &QCheckBox::toggled, this, &PurificationWidget::UpdateEnabled);
  connect(anchors_, &QCheckBox::toggled, this, &PurificationWidget::UpdateEnabled);
  connect(rule_, &QComboBox::currentIndexChanged, this, &PurificationWidget::UpdateEnabled);
  connect(method_, &QComboBox::currentIndexChanged, this, &PurificationWidget::UpdateEnabled);
  UpdateEnabled();
}

void PurificationWidget::SetExternalMatching(bool external) {
  external_ = external;
  UpdateEnabled();
}

void PurificationWidget::UpdateEnabled() {
  const QString external_reason =
      QStringLiteral("Needs the sum of item responses as the matching score, not an external variable.");
  const bool anchored = anchors_->isChecked();
  EnableOr(purify_, !external_ && !anchored,
           external_ ? external_reason
                     : QStringLiteral("The anchor items are the purified matching set: purification does not apply."));
  const bool purifying = purify_->isEnabled() && purify_->isChecked();
  const QString needs_purify = QStringLiteral("Applies when the matching sum is purified.");
  EnableOr(max_steps_, purifying, needs_purify);
  const QString only_rule = OnlyRuleReason(rules_);
  EnableOr(rule_, purifying && only_rule.isEmpty(), only_rule.isEmpty() ? needs_purify : only_rule);
  if (purifying && rules_ == FlagRules::SeveralFocalGroups) rule_->setToolTip(QString::fromLatin1(kSeveralFocalGroupsRule));
  const bool adjusting = method_->currentIndex() != 0;
  const QString needs_method = QStringLiteral("Applies when the matching sum is purified and an adjustment is chosen.");
  EnableOr(after_last_step_, purifying && adjusting, needs_method);
  const bool chi_square_rule = rule_->currentIndex() == 0;
  EnableOr(each_step_, purifying && adjusting && chi_square_rule,
           purifying && adjusting ? QStringLiteral("Adjusting at each step applies to the chi-square flag rule only.")
                                  : needs_method);
  if (!each_step_->isEnabled()) after_last_step_->setChecked(true);
  EnableOr(anchors_, !external_ && !purifying,
           external_ ? external_reason
                     : QStringLiteral("The anchor items are the purified matching set: purification does not apply."));
  EnableOr(anchor_items_, anchors_->isEnabled() && anchored, QStringLiteral("Applies when anchor items are chosen."));
}

DifOptions PurificationWidget::Choices(bool rest_score) const {
  DifOptions options;
  options.RestScore = rest_score;
  options.Purify = purify_->isEnabled() && purify_->isChecked();
  if (options.Purify) {
    options.PurifyMaxSteps = max_steps_->value();
    options.PurifyRule = static_cast<PurificationRule>(rule_->currentIndex());
  }
  options.PValues = p_values_->isChecked();
  // A text that is not a number is an alpha the request check refuses.
  options.Alpha = ReadAlphaText(alpha_->text().toStdString()).value_or(std::numeric_limits<double>::quiet_NaN());
  options.PAdjust = static_cast<PAdjustMethod>(method_->currentIndex());
  options.AdjustEachStep = each_step_->isEnabled() && each_step_->isChecked();
  if (anchor_items_->isEnabled()) {
    for (const std::int32_t entry : anchor_items_->CheckedEntries()) options.AnchorItems.push_back(entry + 1);
  }
  return options;
}

}  // namespace quarn
