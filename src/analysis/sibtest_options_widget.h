#pragma once

#include <QGroupBox>

#include "analysis/sibtest_options.h"

class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace quarn {

// The group "SIBTEST" of the SIBTEST dialog: the minimum of cases of each
// group at a used score, the weights of the scores (both groups' cases or
// the focal group's), the random sign flips of the Crossing SIBTEST's
// randomization p and the seed that starts them. The seed applies only with
// flips; an empty seed box is the default seed its placeholder shows.
class SibtestOptionsWidget : public QGroupBox {
  Q_OBJECT

public:
  explicit SibtestOptionsWidget(QWidget* parent = nullptr);

  SibtestOptions Choices() const;

private:
  void UpdateEnabled();

  QSpinBox* min_cases_ = nullptr;
  QRadioButton* total_weights_ = nullptr;
  QRadioButton* focal_weights_ = nullptr;
  QSpinBox* permutations_ = nullptr;
  QLineEdit* seed_ = nullptr;
};

}  // namespace quarn
