#include "analysis/sibtest_options_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QValidator>
#include <limits>

#include "analysis/named_widget.h"

namespace quarn {
namespace {

// A seed: decimal digits of a whole number from 0 to 2^64 - 1. An empty box
// is intermediate, so that a person may clear it before typing.
class SeedValidator : public QValidator {
public:
  using QValidator::QValidator;

  State validate(QString& input, int&) const override {
    if (input.isEmpty()) return Intermediate;
    for (const QChar c : input) {
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Invalid;
    }
    bool fits = false;
    input.toULongLong(&fits);
    return fits ? Acceptable : Invalid;
  }
};

}  // namespace

SibtestOptionsWidget::SibtestOptionsWidget(QWidget* parent) : QGroupBox(QStringLiteral("SIBTEST"), parent) {
  setObjectName(QStringLiteral("fraSibtest"));
  auto* min_cases_label = Named(new QLabel(QStringLiteral("Minimum cases:")), "lblSibtestMinCases");
  min_cases_ = Named(new QSpinBox, "spnSibtestMinCases");
  min_cases_->setRange(0, std::numeric_limits<int>::max());
  min_cases_->setValue(static_cast<int>(kDefaultSibtestMinCases));
  min_cases_->setToolTip(QStringLiteral("A matching score is used where each group has more than this many cases."));
  min_cases_label->setBuddy(min_cases_);

  auto* weights_label = Named(new QLabel(QStringLiteral("Weights:")), "lblSibtestWeights");
  total_weights_ = Named(new QRadioButton(QStringLiteral("Total")), "optSibtestWeightsTotal");
  focal_weights_ = Named(new QRadioButton(QStringLiteral("Focal")), "optSibtestWeightsFocal");
  total_weights_->setToolTip(QStringLiteral("Each used score weighs by the cases of both groups there."));
  focal_weights_->setToolTip(QStringLiteral("Each used score weighs by the cases of the focal group there."));
  total_weights_->setChecked(true);
  auto* weights = new QHBoxLayout;
  weights->addWidget(total_weights_);
  weights->addWidget(focal_weights_);

  auto* permutations_label = Named(new QLabel(QStringLiteral("Permutations:")), "lblSibtestPermutations");
  permutations_ = Named(new QSpinBox, "spnSibtestPermutations");
  permutations_->setRange(0, static_cast<int>(kMaxSibtestPermutations));
  permutations_->setValue(0);
  permutations_->setToolTip(
      QStringLiteral("Random sign flips for the randomization p of the Crossing SIBTEST; 0 leaves it out."));
  permutations_label->setBuddy(permutations_);

  auto* seed_label = Named(new QLabel(QStringLiteral("Seed:")), "lblSibtestSeed");
  const QString default_seed = QString::number(kDefaultSibtestSeed);
  seed_ = Named(new QLineEdit(default_seed), "txtSibtestSeed");
  seed_->setPlaceholderText(default_seed);
  seed_->setValidator(new SeedValidator(seed_));
  seed_->setAlignment(Qt::AlignCenter);
  seed_label->setBuddy(seed_);

  auto* grid = new QGridLayout(this);
  grid->addWidget(min_cases_label, 0, 0);
  grid->addWidget(min_cases_, 0, 1);
  grid->addWidget(weights_label, 1, 0);
  grid->addLayout(weights, 1, 1);
  grid->addWidget(permutations_label, 2, 0);
  grid->addWidget(permutations_, 2, 1);
  grid->addWidget(seed_label, 3, 0);
  grid->addWidget(seed_, 3, 1);

  connect(permutations_, &QSpinBox::valueChanged, this, &SibtestOptionsWidget::UpdateEnabled);
  UpdateEnabled();
}

void SibtestOptionsWidget::UpdateEnabled() {
  const bool flips = permutations_->value() > 0;
  seed_->setEnabled(flips);
  seed_->setToolTip(flips ? QStringLiteral("The same seed gives the same randomization p.")
                          : QStringLiteral("Applies when permutations are asked for."));
}

SibtestOptions SibtestOptionsWidget::Choices() const {
  SibtestOptions options;
  options.MinCases = min_cases_->value();
  options.Weights = focal_weights_->isChecked() ? SibtestWeights::Focal : SibtestWeights::Total;
  options.Permutations = permutations_->value();
  if (options.Permutations > 0 && !seed_->text().isEmpty()) options.Seed = seed_->text().toULongLong();
  return options;
}

}  // namespace quarn
