#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_request.h"
#include "analysis/dialog_features.h"
#include "data/message.h"

class QRadioButton;

namespace quarn {

class CheckListWidget;

// The dialog of a descriptive analysis (Descriptives, Frequencies): the
// variables to describe, chosen by range or one by one.
class VariablesDialog : public QDialog {
  Q_OBJECT

public:
  // `names` (entry k - 1 for variable k) label the variables in the list.
  // The dialog has the features' name, caption, border and size, always
  // fixed; it has no controls beyond the variables.
  VariablesDialog(const DialogFeatures& features, std::int32_t variable_count, RunChoices run, Messages& messages,
                  QWidget* parent = nullptr, const std::vector<std::string>& names = {});

  void done(int result) override;

private:
  void BuildControls();
  void ItemToggled(std::int32_t entry);
  void RunRequestedAnalysis();

  const RunChoices run_;
  Messages& messages_;

  CheckListWidget* items_ = nullptr;
  QRadioButton* ranges_ = nullptr;
};

}  // namespace quarn
