#pragma once

#include <QDialog>
#include <cstdint>

#include <string>
#include <vector>

#include "analysis/analysis_request.h"
#include "analysis/dialog_features.h"
#include "data/message.h"

class QLineEdit;
class QListWidget;
class QCheckBox;
class QRadioButton;
class QVBoxLayout;

class QVBoxLayout;

namespace quarn {

class CheckListWidget;
class PurificationWidget;
class SibtestOptionsWidget;

// Hides a dialog as OK or Cancel do, keeping it for the next opening even
// when it is marked to be destroyed on close (which only its close box
// should do).
void HideKeepingDialog(QDialog& dialog, int result);

// The busy pointer for as long as it lives, however the work it covers ends.
class BusyPointer {
public:
  BusyPointer();
  ~BusyPointer();
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

// The window flags of a dialog with this border.
Qt::WindowFlags DialogWindowFlags(DialogBorder border);

// The dialog of a group analysis (DIF, DTF, DSF): items, grouping variable
// with the reference and focal values, matching, stratum size, and the
// controls its features add. Its OK hands the choices to `run`; the dialog
// knows nothing of the analysis behind it.
class AnalysisDialog : public QDialog {
  Q_OBJECT

public:
  // `names` (entry k - 1 for variable k) label the variables in the lists.
  AnalysisDialog(const DialogFeatures& features, std::int32_t variable_count, RunChoices run, Messages& messages,
                 QWidget* parent = nullptr, const std::vector<std::string>& names = {});

  // The variable of the entry last clicked in lstGroups; 0 before any.
  std::int16_t GroupVar() const { return group_var_; }
  // The variable of the entry last clicked in lstStratifying while
  // "Stratify by external" was chosen; 0 before any.
  std::int16_t StratVar() const { return strat_var_; }

  void done(int result) override;

private:
  void BuildControls(const DialogFeatures& features);
  // The frame "Select Stratifying" with the matching choices, then the
  // options with the stratum size and "Print strata", in the column.
  void AddStratifyingControls(QVBoxLayout& column);
  void AddOptionsFrame(QVBoxLayout& column);
  // The group "Purification and adjustment", below the frames, and the rest
  // score beside the two matching choices.
  void AddPurificationControls(FlagRules rules, std::int32_t variable_count, const std::vector<std::string>& names);
  // The groups "Test" and "DIF type" that the features ask for, in one row
  // below the frames.
  void AddLogisticControls(const DialogFeatures& features);
  void LoadVariables(std::int32_t variable_count, const std::vector<std::string>& names);
  void SetBorder(DialogBorder border, TwipsSize size);

  void ItemToggled(std::int32_t entry);
  void GroupToggled(std::int32_t entry);
  void StratifyingToggled(std::int32_t entry);
  void RunRequestedAnalysis();
  AnalysisChoices ReadChoices() const;
  // lstFocalValues: the typed focal value joins the list; the list as the
  // comma-separated focal text.
  void AddFocalValue();
  std::string FocalListText() const;

  const RunChoices run_;
  Messages& messages_;

  std::int16_t group_var_ = 0;
  std::int16_t strat_var_ = 0;

  // The frames, and below them the purification group, in the scrolling body.
  QVBoxLayout* body_layout_ = nullptr;

  CheckListWidget* items_ = nullptr;
  QRadioButton* ranges_ = nullptr;
  QRadioButton* individual_ = nullptr;
  CheckListWidget* groups_ = nullptr;
  QLineEdit* reference_value_ = nullptr;
  QLineEdit* focal_value_ = nullptr;
  // The matching controls, where the features have them.
  CheckListWidget* stratifying_ = nullptr;
  QRadioButton* by_sum_ = nullptr;
  QRadioButton* by_external_ = nullptr;
  QLineEdit* stratum_size_ = nullptr;
  QCheckBox* print_strata_ = nullptr;
  QRadioButton* by_rest_ = nullptr;
  PurificationWidget* purification_ = nullptr;
  QVBoxLayout* options_layout_ = nullptr;  // of the frame "Options", where the dialog has it
  QCheckBox* effect_sizes_ = nullptr;   // only where the features offer effect sizes
  SibtestOptionsWidget* sibtest_ = nullptr;  // only where the features take the SIBTEST choices
  QListWidget* focal_values_ = nullptr;  // only where the features take a list of focal values
  // Only where the features offer the logistic regression choices: the row of
  // their groups, Wald of "Test", and Uniform and Non-uniform of "DIF type".
  QWidget* logistic_row_ = nullptr;
  QRadioButton* wald_ = nullptr;
  QRadioButton* uniform_ = nullptr;
  QRadioButton* nonuniform_ = nullptr;
};

}  // namespace quarn
