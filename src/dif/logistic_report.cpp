/*
 * Lays out the report of a logistic regression DIF run. The code here supplies the titles,
 * headings, rows, legends and notes, and WriteRegressionReport takes them as a bundle of values
 * and callbacks and writes to the sink. Headings and rows are built by separate functions and
 * matched by position alone, so a column added or moved in one must be changed in the other.
 */
#include "dif/logistic_report.h"

#include <string>
#include <vector>

#include "dif/regression_report.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

constexpr const char* kDifTitle = "DIF analysis: Logistic regression for dichotomous items";
constexpr const char* kTestsTitle = "LOGISTIC REGRESSION DIF: LIKELIHOOD-RATIO AND WALD TESTS";
constexpr const char* kEffectsTitle = "LOGISTIC REGRESSION DIF: R2 CHANGES, CLASSES AND COEFFICIENTS OF M3";

// The name is followed by pairs of statistic and p, the LR tests first and the Wald tests after
// them. TestsRow fills the columns in this order and TestsName computes an index into them.
std::vector<Cell> TestsHeadingRow() {
  return {std::string("Name"), std::string("LR UNIF"),   std::string("p"), std::string("LR NONUNI"),
          std::string("p"),    std::string("LR BOTH"),   std::string("p"), std::string("WALD UNIF"),
          std::string("p"),    std::string("WALD NONU"), std::string("p"), std::string("WALD BOTH"),
          std::string("p")};
}

// Two passes over the three comparisons with two cells each give 12 cells after the name, 13 in
// all, as in the heading. The column order within a pass is that of kLogisticComparisons.
std::vector<Cell> TestsRow(std::int32_t item, const LogisticItemStatistics& s) {
  std::vector<Cell> row{VariableName(item)};
  for (const bool wald : {false, true}) {
    for (const LogisticComparison comparison : kLogisticComparisons) {
      const ChiSquareCells& test = wald ? s.Of(comparison).Wald : s.Of(comparison).Lr;
      row.emplace_back(test.Statistic);
      row.emplace_back(test.P);
    }
  }
  return row;
}

std::vector<Cell> EffectsHeadingRow() {
  return {std::string("Name"),  std::string("R2 UNIF"), std::string("R2 NONUNI"), std::string("R2 BOTH"),
          std::string("ZT"),    std::string("JG"),      std::string("B GROUP"),   std::string("SE GROUP"),
          std::string("B S*G"), std::string("SE S*G"),  std::string("Flag")};
}

// Cells follow EffectsHeadingRow one for one. Results that could not be formed are passed on as
// they are, with no check here.
std::vector<Cell> EffectsRow(std::int32_t item, const LogisticItemStatistics& s) {
  return {VariableName(item),
          s.Of(LogisticComparison::Uniform).R2Change,
          s.Of(LogisticComparison::NonUniform).R2Change,
          s.Of(LogisticComparison::Both).R2Change,
          s.ZumboThomas,
          s.JodoinGierl,
          s.BGroup,
          s.BGroupSe,
          s.BInteraction,
          s.BInteractionSe,
          s.Flag};
}

// The wording is set into the middle of the flag sentence in EffectsLegend, hence the lower case.
std::string ComparisonTitle(LogisticComparison comparison) {
  switch (comparison) {
    case LogisticComparison::Uniform: return "uniform (1 df)";
    case LogisticComparison::NonUniform: return "non-uniform (1 df)";
    case LogisticComparison::Both: return "both (2 df)";
  }
  return "both (2 df)";
}

std::string TestsLegend() {
  return std::string(
             "Uniform: M1 (y ~ S) against M2 (y ~ S + G), 1 df; non-uniform: M2 against M3 (y ~ S + G + "
             "S*G), 1 df; both: M1 against M3, 2 df.") +
         kCrLf +
         "Wald: the coefficient of G in M2 (uniform), of S*G in M3 (non-uniform), of G and S*G together in M3 "
         "(both)." +
         kCrLf + ModelsLegend();
}

// Alpha, the test and the comparison come from the results, so the legend describes the run that
// was made. With the LR test and the uniform comparison the last line begins "Flag: p of the LR
// test of uniform (1 df) below alpha".
std::string EffectsLegend(const LogisticDifResults& results) {
  const std::string alpha = FormatNumber(results.Alpha);
  const std::string test = results.Options.Test == LogisticTest::Wald ? "Wald" : "LR";
  return std::string("R2: the change of Nagelkerke's R^2 from the smaller to the larger model of each comparison.") +
         kCrLf + "ZT, JG: the classes of R2 BOTH, B and C only where its LR test is significant at alpha = " + alpha +
         ":" + kCrLf +
         "Zumbo-Thomas A up to 0.13, B up to 0.26, C above; Jodoin-Gierl A up to 0.035, B up to 0.07, C above." +
         kCrLf + "Flag: p of the " + test + " test of " + ComparisonTitle(results.Options.Comparison) +
         " below alpha = " + alpha + ", not adjusted." + kCrLf;
}

// `items` and `statistics` run in parallel, and entry k of both belongs to one item. The constant
// response is passed for every item but has meaning for a Constant one alone; comparing it exactly
// with 0 works because ComputeLogisticItem stores either 0 or 1.
std::string NotesOf(const std::vector<std::int32_t>& items,
                    const std::vector<const LogisticItemStatistics*>& statistics) {
  std::string notes;
  for (std::size_t k = 0; k < items.size(); ++k) {
    const LogisticItemStatistics& s = *statistics[k];
    notes += ItemNotes(items[k], s.Degeneracy, " with 0 or 1", s.ConstantResponse == 0.0f ? "0" : "1", s.Fits);
  }
  return notes;
}

// The second table with its legend and the notes of its items.
std::string EffectsBlock(const LogisticDifResults& results, const std::string& title_suffix,
                         const std::vector<std::int32_t>& items,
                         const std::vector<const LogisticItemStatistics*>& statistics) {
  // The heading is row 0 of the grid, and the items follow in the order given.
  ResultGrid grid{EffectsHeadingRow()};
  for (std::size_t k = 0; k < items.size(); ++k) grid.push_back(EffectsRow(items[k], *statistics[k]));
  return WriteStatisticsTable(kEffectsTitle + title_suffix, grid) + EffectsLegend(results) +
         NotesOf(items, statistics) + kCrLf + kCrLf;
}

// Finds the chosen test's heading by arithmetic: column 0 is the name, each test takes two
// columns, and the Wald tests start three tests later. The Wald test of the non-uniform
// comparison, at enumerator value 1, gives 1 + 2 * (1 + 3) = 9, which is "WALD NONU". The
// enumerator order must therefore match the heading order.
std::string TestsName(const LogisticOptions& options) {
  const std::size_t comparison = static_cast<std::size_t>(options.Comparison);
  const std::size_t column = 1 + 2 * (comparison + (options.Test == LogisticTest::Wald ? 3 : 0));
  return std::get<std::string>(TestsHeadingRow()[column]);
}

}  // namespace

void WriteLogisticDifReport(const LogisticDifResults& results, const AnalysisRequest& request,
                            const StrataSummary& strata, OutputSink& sink) {
  // The parts are given by position, so their order must follow the fields of
  // RegressionReportParts. The effects callback captures `results` because its legend needs alpha
  // and the options, which the callback's arguments do not carry.
  const RegressionReportParts<LogisticItemStatistics> parts{
      kDifTitle,
      kTestsTitle,
      TestsHeadingRow(),
      TestsRow,
      TestsLegend(),
      [&results](const std::string& title_suffix, const std::vector<std::int32_t>& items,
                 const std::vector<const LogisticItemStatistics*>& statistics) {
        return EffectsBlock(results, title_suffix, items, statistics);
      },
      TestsName(results.Options)};
  WriteRegressionReport(results, parts, request, strata, sink);
}

}  // namespace quarn
