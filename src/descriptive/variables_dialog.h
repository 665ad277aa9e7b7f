#pragma once

#include <QDialog>

#include "analysis/output_sink.h"
#include "catalog.h"
#include "data/data_set.h"
#include "data/message.h"

class QRadioButton;

namespace quarn {

class CheckListWidget;

// The dialog of a descriptive analysis (Descriptives, Frequencies): the
// variables to describe, chosen by range or one by one.
class VariablesDialog : public QDialog {
  Q_OBJECT

public:
  VariablesDialog(const CatalogEntry& entry, const DataSet& data, Messages& messages, OutputSink& sink,
                  QWidget* parent = nullptr);

  void done(int result) override;

private:
  void BuildControls();
  void ItemToggled(std::int32_t entry);
  void RunRequestedAnalysis();

  const CatalogEntry entry_;
  const DataSet& data_;
  Messages& messages_;
  OutputSink& sink_;

  CheckListWidget* items_ = nullptr;
  QRadioButton* ranges_ = nullptr;
};

}  // namespace quarn
