/*
 * Builds a table of one row per item from dichotomous DIF results, with a closing line that counts
 * the flagged items. For each item, the statistics and the outcomes of four rules are gathered
 * first; the outcomes are brought to one Verdict type, so that counting and display treat the
 * rules alike. The small cell functions pair the shown text with a number, or with none where the
 * text is ".".
 */
#include "graphs/report_card.h"

#include <array>
#include <cmath>

#include "graphs/graph_names.h"
#include "numbers/number_format.h"
#include "numbers/p_values.h"

namespace quarn {

namespace {

// The text is the formatted result, while the number beside it is unrounded, so two cells that
// read the same may still differ in their numbers.
CardCell StatisticCell(const Result& value) {
  if (value.IsMissing()) return {".", std::nullopt};
  return {FormatResult(value), value.UnroundedValue()};
}

// An absent, infinite or NaN p is shown as "." and never reaches the rounding.
CardCell PCell(const std::optional<double>& p) {
  if (!p || !std::isfinite(*p)) return {".", std::nullopt};
  return StatisticCell(RoundedPValue(*p));
}

// A rule's verdict: flagged, not flagged, or "." where it cannot say.
enum class Verdict { Flagged, NotFlagged, Unknown };

CardCell VerdictCell(Verdict verdict) {
  switch (verdict) {
    case Verdict::Flagged: return {"Flag", 1.0};
    case Verdict::NotFlagged: return {"OK", 0.0};
    case Verdict::Unknown: break;
  }
  return {".", std::nullopt};
}

// The classes get numbers in their order, A 0, B 1 and C 2; any other text is shown as it is,
// without a number.
CardCell EtsCell(const std::string& ets) {
  if (ets == "A" || ets == "B" || ets == "C") return {ets, static_cast<double>(ets[0] - 'A')};
  return {ets, std::nullopt};
}

// The p of MH CHI and its adjusted p, and whether the adjusted p is below
// alpha: the final step's where the run computed the p-values of its items,
// otherwise the chi-square's unadjusted at the default level.
struct MhP {
  std::optional<double> P;
  std::optional<double> Adjusted;
  Verdict Flag = Verdict::Unknown;
};

MhP MhPOf(const DichotomousDifResults& results, std::size_t position) {
  if (results.Purification) {
    const PurificationResults& r = *results.Purification;
    // The flag is read only when an adjusted p exists; without one the verdict is Unknown, not
    // NotFlagged.
    const std::optional<double>& adjusted = r.PAdjusted[position];
    return {r.Final().P[position], adjusted,
            adjusted ? (r.Flagged[position] ? Verdict::Flagged : Verdict::NotFlagged) : Verdict::Unknown};
  }
  const Result& chi = AnswerStatistics(results, position).MhChi;
  if (chi.IsMissing()) return {};
  // The upper tail with one degree of freedom: a chi-square of 6.63 gives a p of about 0.01. That
  // p then fills both p columns, as nothing is adjusted here.
  const double p = ChiSquareUpperTail(chi.UnroundedValue(), 1.0);
  return {p, p, p < kDefaultAlpha ? Verdict::Flagged : Verdict::NotFlagged};
}

// Any text but "." counts as an answer, so with "C" as the flagged text, "B" gives NotFlagged.
Verdict TextVerdict(const std::string& text, const std::string& flagged) {
  if (text == ".") return Verdict::Unknown;
  return text == flagged ? Verdict::Flagged : Verdict::NotFlagged;
}

// The order of these names must match the verdicts array built for each item, since the counts are
// kept by index and printed beside the name at that index.
constexpr std::size_t kRules = 4;
constexpr std::array<const char*, kRules> kRuleNames{"MH", "CDR", "ETS C", "delta plot"};

}  // namespace

ReportCard DichotomousReportCard(const DichotomousDifResults& results, const AnalysisRequest& request,
                                 const VariableDescriptions& variables) {
  ReportCard card;
  card.Title = "Report Card: dichotomous DIF (" + GraphGroupsText(request, variables) + ")";
  if (request.Dif.MatchingChanged()) card.Title += ", " + MatchingName(request.Dif);
  // Cells are matched to columns by position alone, so a column added or moved here needs the same
  // change in the row built below.
  card.Columns = {"Item",       "MH CHI",  "MH LOR", "MH D-DIF", "LOR SE",      "ETS",
                  "p",          "adjusted p", "MH flag", "CDR",   "ETS C flag", "Delta plot flag"};
  std::array<std::int64_t, kRules> flagged_by{};
  std::int64_t flagged_by_any = 0;
  for (std::size_t k = 0; k < results.Items.size(); ++k) {
    const std::int32_t variable = results.Items[k].Variable;
    const DichotomousItemStatistics& s = AnswerStatistics(results, k);
    const MhP mh = MhPOf(results, k);
    // Computed from the unrounded log odds ratio, so that rounding happens once, on the product. A
    // missing ratio gives a missing value here too.
    const Result d_dif = s.MhLor.IsMissing()
                             ? Result::Missing()
                             : RoundedStatistic(kDeltaScalePerLogOddsRatio * s.MhLor.UnroundedValue(), 4);
    // The delta plot may hold fewer items than the results; an item beyond its end, or one without
    // a distance, is Unknown.
    const DeltaPlotItem* delta = k < results.DeltaPlot.Items.size() ? &results.DeltaPlot.Items[k] : nullptr;
    const Verdict delta_verdict = delta == nullptr || !delta->Distance ? Verdict::Unknown
                                  : delta->Flagged                     ? Verdict::Flagged
                                                                       : Verdict::NotFlagged;
    const std::array<Verdict, kRules> verdicts{mh.Flag, TextVerdict(s.Cdr, "Flag"), TextVerdict(s.Ets, "C"),
                                               delta_verdict};
    bool any = false;
    for (std::size_t rule = 0; rule < kRules; ++rule) {
      if (verdicts[rule] != Verdict::Flagged) continue;
      ++flagged_by[rule];
      any = true;
    }
    // An item counts once here however many rules flag it, so the counts per rule can add up to
    // more. If one of two items is flagged by MH and CDR alone, the line reads "Items flagged: 1
    // of 2 (MH 1, CDR 1, ETS C 0, delta plot 0)".
    if (any) ++flagged_by_any;
    card.Rows.push_back({{GraphVariableName(variable, variables), static_cast<double>(variable)},
                         StatisticCell(s.MhChi),
                         StatisticCell(s.MhLor),
                         StatisticCell(d_dif),
                         StatisticCell(s.LorSe),
                         EtsCell(s.Ets),
                         PCell(mh.P),
                         PCell(mh.Adjusted),
                         VerdictCell(verdicts[0]),
                         VerdictCell(verdicts[1]),
                         VerdictCell(verdicts[2]),
                         VerdictCell(verdicts[3])});
  }
  card.FlaggedLine = "Items flagged: " + std::to_string(flagged_by_any) + " of " +
                     std::to_string(results.Items.size()) + " (";
  for (std::size_t rule = 0; rule < kRules; ++rule) {
    card.FlaggedLine +=
        (rule == 0 ? "" : ", ") + std::string(kRuleNames[rule]) + " " + std::to_string(flagged_by[rule]);
  }
  card.FlaggedLine += ")";
  return card;
}

}  // namespace quarn
