#pragma once

#include <vector>

#include "analysis/strata.h"
#include "dif/logistic_dif.h"
#include "dif/ordinal_dif.h"
#include "export/export_names.h"
#include "export/export_table.h"

namespace quarn {

// The tables of a logistic regression DIF run, its variables named by
// `names`, after its settings (to which
// the test and the comparison that flag are added as logistic_test and
// logistic_type): its items (the answer, on the final matching sums where
// the matching changed; then the items on the sum of all items as
// "items_full_sum"), its strata, and where the DIF options were chosen the
// p-values and the steps of the purification.
ExportDocument LogisticDifExport(std::vector<SettingRow> settings, const LogisticDifResults& results,
                                 const StrataSummary& strata, const ExportNames& names = {});
// The same for an ordinal logistic regression run (logistic_type only).
ExportDocument OrdinalDifExport(std::vector<SettingRow> settings, const OrdinalDifResults& results,
                                const StrataSummary& strata, const ExportNames& names = {});

}  // namespace quarn
