#include "export/effect_sizes_export.h"

#include "numbers/number_format.h"

namespace quarn {

namespace {

// As printed, to 4 decimals, keeping the unrounded value.
ExportCell Statistic(const std::optional<double>& value) {
  if (!value) return Result::Missing();
  return RoundedStatistic(*value, 4);
}

}  // namespace

void AddPolytomousEffectSizes(const std::vector<PolytomousEffectSizeRow>& rows, ExportTable& items) {
  if (rows.empty()) return;
  for (const char* column : {"smd", "smd_se", "smd_z", "item_sd", "smd_over_sd", "ets_class"}) {
    items.columns.push_back(column);
  }
  for (std::size_t k = 0; k < rows.size() && k < items.rows.size(); ++k) {
    const PolytomousEffectSize& e = rows[k].Values;
    for (const std::optional<double>& value : {e.Smd, e.SmdSe, e.SmdZ, e.ItemSd, e.SmdOverSd}) {
      items.rows[k].push_back(Statistic(value));
    }
    items.rows[k].push_back(e.EtsClass);
  }
}

void AddDichotomousEffectSizes(const std::vector<DichotomousEffectSizeRow>& rows, ExportTable& items) {
  if (rows.empty()) return;
  for (const char* column : {"std_pdif", "std_pdif_se", "std_z"}) items.columns.push_back(column);
  for (std::size_t k = 0; k < rows.size() && k < items.rows.size(); ++k) {
    const DichotomousEffectSize& e = rows[k].Values;
    for (const std::optional<double>& value : {e.StdPDif, e.StdPDifSe, e.StdPDifZ}) {
      items.rows[k].push_back(Statistic(value));
    }
  }
}

}  // namespace quarn
