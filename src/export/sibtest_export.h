#pragma once

#include <vector>

#include "dif/sibtest_dif.h"
#include "export/export_names.h"
#include "export/export_table.h"

namespace quarn {

// The SIBTEST choices as quarn-batch names them, after the settings of
// every DIF run: sibtest_min_cases, sibtest_weights, sibtest_permutations
// and, with permutations, seed.
void AddSibtestSettings(std::vector<SettingRow>& settings, const SibtestOptions& options);

// The tables of a SIBTEST run: "items", the statistics of each item on its
// final rest score (variable, name, n_reference, n_focal, beta_uni,
// beta_uni_se, sibtest_chi, sibtest_p, beta_cross, csibtest_chi,
// csibtest_df, csibtest_p, crossing_score, scores_used, cases_used, and
// with permutations csibtest_randomization_p), and "sibtest_scores", one row
// per item and observed matching score with each group's cases and mean
// item score, whether the score is used, its weight p_k, the corrected
// means Y*_g and their difference (NA where the score is not used); then
// the p-values of the final step and, with purification, its steps.
ExportDocument SibtestExport(std::vector<SettingRow> settings, const SibtestResults& results,
                             const ExportNames& names = {});

}  // namespace quarn
