#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/logistic_options.h"
#include "data/data_set.h"
#include "analysis/delta_plot_options.h"
#include "analysis/sibtest_options.h"
#include "data/message.h"
#include "data/stop_request.h"

namespace quarn {

// When purification flags an item: its chi-square (MH, or Mantel for
// polytomous items) above the 1 - alpha quantile with 1 df, the CDR flag, or
// ETS class C.
enum class PurificationRule { ChiSquare, Cdr, EtsC };

// The adjustments of a family of p-values, as R's p.adjust defines them.
enum class PAdjustMethod { None, Bonferroni, Holm, Hochberg, Hommel, BenjaminiHochberg, BenjaminiYekutieli };

inline constexpr double kDefaultAlpha = 0.05;

// The matching score and false-alarm control of the DIF analyses. All off by
// default: a request without any of them gives the report as it always was.
struct DifOptions {
  bool RestScore = false;                 // match each item on the sum of the other items
  std::vector<std::int32_t> AnchorItems;  // the items of the matching sum, ascending; empty: all
  bool Purify = false;
  std::int32_t PurifyMaxSteps = 10;
  PurificationRule PurifyRule = PurificationRule::ChiSquare;
  // The p-values of the items in a block after the report, unadjusted
  // unless PAdjust says otherwise.
  bool PValues = false;
  std::optional<double> Alpha;  // none: kDefaultAlpha
  PAdjustMethod PAdjust = PAdjustMethod::None;
  bool AdjustEachStep = false;  // the adjusted p decides the flags of every step
  // Angoff's delta plot of a dichotomous run; it never changes the report.
  DeltaPlotOptions DeltaPlot;

  double AlphaLevel() const { return Alpha.value_or(kDefaultAlpha); }
  // Whether items are matched on another score than the sum of all items.
  bool MatchingChanged() const { return Purify || RestScore || !AnchorItems.empty(); }
  // Whether any option other than a default is chosen, so that the run
  // computes the p-values of its items (and the steps of its matching) for
  // the report and the export. The default level given is the level omitted.
  bool Chosen() const {
    return WritesPValues() || AlphaLevel() != kDefaultAlpha || AdjustEachStep;
  }
  // Whether the report gets the block of the p-values: a matching other than
  // the sum of every item, the p-values asked for, or an adjustment. An alpha
  // alone only sets the level of the flags.
  bool WritesPValues() const {
    return MatchingChanged() || PValues || PAdjust != PAdjustMethod::None;
  }
};

// The choices of an analysis dialog as a person left them, before any check.
struct AnalysisChoices {
  std::vector<std::int32_t> checked_items;  // variable numbers, ascending
  std::int32_t group_var = 0;               // 0: no grouping variable clicked
  std::string reference_text;
  std::string focal_text;
  bool stratify_by_external = false;
  std::int32_t strat_var = 0;  // 0: no stratifying variable clicked
  std::string stratum_size_text = "1";
  bool print_strata = false;
  // The effect sizes block after a DIF report (SMD and the ETS polytomous
  // classes, or STD P-DIF).
  bool effect_sizes = false;
  // How many threads the analysis may use; not a control of the dialog.
  std::int32_t threads = 1;
  DifOptions dif_options;
  // The test and the comparison that flag an item in the logistic
  // regression analyses; the others leave them unread.
  LogisticOptions logistic_options;
  SibtestOptions sibtest_options;
  // Set from another thread to stop the run (it then throws WorkStopped);
  // none: the run always goes to its end. Not a control of the dialog.
  const StopRequest* stop = nullptr;
  // The texts of the grouping variable when it is a text column, of which
  // the reference and focal values are then typed; none for a variable of
  // numbers. Not a control of the dialog: the data set's.
  const TextCodes* group_texts = nullptr;
};

// A checked request.
struct AnalysisRequest {
  std::vector<std::int32_t> SelectedItems;
  std::int16_t GroupVar = 0;
  std::string ReferenceText;
  std::string FocalText;
  // The typed values as compared with the cells: their nearest 32-bit
  // floats, or for a grouping variable that is a text column their texts' codes.
  float ReferenceValue = 0.0f;
  float FocalValue = 0.0f;
  bool StratifyByExternal = false;
  std::int16_t StratVar = 0;
  double StratumSize = 1.0;
  bool PrintStrata = false;
  bool EffectSizes = false;
  // The focal groups of the generalized Mantel-Haenszel analysis, as typed
  // and as compared with the cells; empty for the other analyses.
  std::vector<std::string> FocalTexts;
  std::vector<float> FocalValues;
  // Items are computed on up to this many threads; the report never depends on it.
  std::int32_t Threads = 1;
  DifOptions Dif;
  LogisticOptions Logistic;
  SibtestOptions Sibtest;
  // Looked at once per item and per column of cases: when set, the run ends
  // with WorkStopped. None: the run always goes to its end.
  const StopRequest* Stop = nullptr;
};

// What the OK button of an analysis dialog runs with the person's choices:
// the analysis, appending its report; the message that stopped it, if any.
using RunChoices = std::function<std::optional<Message>(const AnalysisChoices& choices)>;

// Checks the choices in the fixed order of the messages; the first problem
// found is returned as an "Analysis Error" message.
std::variant<AnalysisRequest, Message> ValidateRequest(const AnalysisChoices& choices);

}  // namespace quarn
