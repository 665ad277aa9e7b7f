#pragma once

#include <QDialog>
#include <QLabel>
#include <cstdint>

#include "data/data_set.h"

namespace quarn {

// frmNavigate: the size of the data set and one cell of it at a time, moved
// with four buttons. Every opening starts at case 1, variable 1. The cell's
// value label, where its variable has one, is the cell's tooltip; the
// variable's label that of its name.
class NavigateDialog : public QDialog {
public:
  explicit NavigateDialog(const DataSet& data, QWidget* parent = nullptr);

private:
  void Move(std::int32_t rows, std::int32_t columns);
  void ShowPosition();

  const DataSet& data_;
  std::int32_t current_row_ = 1;
  std::int32_t current_column_ = 1;
  QLabel* row_;
  QLabel* column_;
  QLabel* column_name_;
  QLabel* cell_;
};

}  // namespace quarn
