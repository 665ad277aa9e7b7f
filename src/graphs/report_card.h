#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_request.h"
#include "data/data_set.h"
#include "dif/dichotomous_dif.h"

namespace quarn {

// A cell of the report card: its text as shown and the number it sorts by;
// a cell without one (a ".") comes after every number in ascending order.
struct CardCell {
  std::string Text;
  std::optional<double> SortKey;
};

// One table of every item of a run, each column sortable, and a line that
// counts the items flagged.
struct ReportCard {
  std::string Title;
  std::vector<std::string> Columns;
  std::vector<std::vector<CardCell>> Rows;
  std::string FlaggedLine;
};

// MH D-DIF, the MH log odds ratio on the ETS delta scale.
inline constexpr double kDeltaScalePerLogOddsRatio = -2.35;

// The report card of a dichotomous DIF run: each item's MH CHI, MH LOR, MH
// D-DIF (-2.35 MH LOR), LOR SE, ETS class, p and adjusted p of MH CHI, and
// its flag by each rule (MH CHI's adjusted p below alpha, CDR, ETS class C,
// the delta plot), from the statistics on the final matching where the run
// changed the matching. "Items flagged" counts the items any rule flags.
ReportCard DichotomousReportCard(const DichotomousDifResults& results, const AnalysisRequest& request,
                                 const VariableDescriptions& variables = {});

}  // namespace quarn
