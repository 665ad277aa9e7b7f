#pragma once

#include <QGroupBox>
#include <QStringList>
#include <cstdint>

#include "analysis/analysis_features.h"
#include "analysis/analysis_request.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace quarn {

class CheckListWidget;

// The group "Purification and adjustment" of the DIF dialogs: purify,
// maximum steps, flag rule, the p-values block, alpha, adjustment method,
// after the last or at each step, and the anchor items. A control that does not apply to the
// other choices is disabled, its tooltip saying why, and counts for nothing.
class PurificationWidget : public QGroupBox {
  Q_OBJECT

public:
  // `variables` are the entries of the anchor list, Var 1 first.
  PurificationWidget(FlagRules rules, const QStringList& variables, QWidget* parent = nullptr);

  // The options the controls choose; the rest score is the dialog's
  // matching choice. The alpha is read as typed, the default's text as the
  // default level.
  DifOptions Choices(bool rest_score) const;
  // Matching on an external variable leaves no sum to purify or anchor.
  void SetExternalMatching(bool external);

private:
  void UpdateEnabled();

  const FlagRules rules_;
  bool external_ = false;
  QCheckBox* purify_ = nullptr;
  QSpinBox* max_steps_ = nullptr;
  QComboBox* rule_ = nullptr;
  QCheckBox* p_values_ = nullptr;
  QLineEdit* alpha_ = nullptr;
  QComboBox* method_ = nullptr;
  QRadioButton* after_last_step_ = nullptr;
  QRadioButton* each_step_ = nullptr;
  QCheckBox* anchors_ = nullptr;
  CheckListWidget* anchor_items_ = nullptr;
};

}  // namespace quarn
