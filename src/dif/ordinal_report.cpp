/*
 * Lays out the ordinal analysis as text: a table of likelihood-ratio tests, a table of pseudo R^2
 * changes, and the legends and notes that go with them. The layout common to regression reports is
 * left to WriteRegressionReport, which receives the titles, the heading, the row and block
 * functions and the finished legend as one set of parts. Headings and rows are built by separate
 * functions and matched by position alone, so a column has to be added or moved in both.
 */
#include "dif/ordinal_report.h"

#include <string>
#include <vector>

#include "dif/regression_report.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

constexpr const char* kDifTitle = "DIF analysis: Ordinal logistic regression for polytomous items";
constexpr const char* kTestsTitle = "ORDINAL LOGISTIC REGRESSION DIF: LIKELIHOOD-RATIO TESTS";
constexpr const char* kR2Title = "ORDINAL LOGISTIC REGRESSION DIF: PSEUDO R2 CHANGES";

// The LR columns stand at 2, 4 and 6, each followed by its p; WriteOrdinalDifReport computes the
// flagged column from this spacing.
std::vector<Cell> TestsHeadingRow() {
  return {std::string("Name"),     std::string("CATS"), std::string("LR 1-2"), std::string("p"),
          std::string("LR 2-3"),   std::string("p"),    std::string("LR 1-3"), std::string("p"),
          std::string("BETA CHG"), std::string("Flag")};
}

std::vector<Cell> TestsRow(std::int32_t item, const OrdinalItemStatistics& s) {
  std::vector<Cell> row{VariableName(item)};
  // An item that was never formed shows a missing count, while one that was counted but has no
  // responses shows 0.
  row.emplace_back(s.Degeneracy == ItemDegeneracy::NotFitted
                       ? Result::Missing()
                       : Result::Integer(static_cast<std::int64_t>(s.UsedCategories.size())));
  // The heading names the comparisons in the fixed order 1-2, 2-3, 1-3, so kLogisticComparisons
  // has to run in that order too.
  for (const LogisticComparison comparison : kLogisticComparisons) {
    row.emplace_back(s.LrOf(comparison).Statistic);
    row.emplace_back(s.LrOf(comparison).P);
  }
  row.emplace_back(s.BetaChange);
  row.emplace_back(s.Flag);
  return row;
}

std::vector<Cell> R2HeadingRow() {
  return {std::string("Name"),    std::string("McF 1-2"), std::string("McF 2-3"), std::string("McF 1-3"),
          std::string("Nag 1-2"), std::string("Nag 2-3"), std::string("Nag 1-3"), std::string("C-S 1-2"),
          std::string("C-S 2-3"), std::string("C-S 1-3")};
}

// Grouped by measure and then by comparison: three arrays of three changes give nine cells after
// the name, in the order of R2HeadingRow.
std::vector<Cell> R2Row(std::int32_t item, const OrdinalItemStatistics& s) {
  std::vector<Cell> row{VariableName(item)};
  for (const std::array<Result, 3>* changes : {&s.McFadden, &s.Nagelkerke, &s.CoxSnell}) {
    for (const Result& change : *changes) row.emplace_back(change);
  }
  return row;
}

std::string ComparisonTitle(LogisticComparison comparison) {
  switch (comparison) {
    case LogisticComparison::Uniform: return "1-2 (1 df)";
    case LogisticComparison::NonUniform: return "2-3 (1 df)";
    case LogisticComparison::Both: return "1-3 (2 df)";
  }
  // Gives a value outside the enumerators the title of Both, so that each path returns a string.
  return "1-3 (2 df)";
}

std::string TestsLegend(const OrdinalDifResults& results) {
  return std::string(
             "1-2: M1 (y ~ S) against M2 (y ~ S + G), 1 df; 2-3: M2 against M3 (y ~ S + G + S*G), 1 df; "
             "1-3: M1 against M3, 2 df.") +
         kCrLf +
         "Proportional-odds models logit P(y <= k) = theta_k - b'terms over the CATS categories that hold a "
         "response." +
         kCrLf + "BETA CHG: |(bS of M2 - bS of M1) / bS of M1|. Flag: p of the LR test " +
         ComparisonTitle(results.FlagComparison) + " below alpha = " + FormatNumber(results.Alpha) + ", not adjusted." +
         kCrLf + ModelsLegend();
}

// Joins the scores as in a sentence: one stands alone, two become "0 and 2", three become "0, 2
// and 4". The last separator is picked when k + 1 equals the size, and an empty list gives an
// empty string.
std::string CategoryList(const std::vector<float>& categories) {
  std::string list;
  for (std::size_t k = 0; k < categories.size(); ++k) {
    if (k > 0) list += k + 1 == categories.size() ? " and " : ", ";
    list += FormatNumber(categories[k]);
  }
  return list;
}

// Collects an item's notes, each on its own line, in the order dropped categories, binary fit,
// then those of ItemNotes. An item can have several: a range of 1 to 3 with responses only in 1
// and 3 gets both the note on category 2 and the one on the binary model.
std::string NotesOf(std::int32_t item, const OrdinalItemStatistics& s) {
  std::string notes;
  const std::string start = "Note: " + VariableName(item) + ": ";
  if (s.Degeneracy == ItemDegeneracy::NotFitted) return notes;
  // With no used category every category was dropped, and a list of them as left out of the models
  // would be pointless, as no model is fitted.
  if (!s.DroppedCategories.empty() && !s.UsedCategories.empty()) {
    notes += start + (s.DroppedCategories.size() == 1 ? "category " : "categories ") +
             CategoryList(s.DroppedCategories) + (s.DroppedCategories.size() == 1 ? " holds" : " hold") +
             " no counted response and " + (s.DroppedCategories.size() == 1 ? "is" : "are") +
             " left out of the models." + kCrLf;
  }
  if (s.Binary()) {
    notes += start + "its responses fall in two categories, " + CategoryList(s.UsedCategories) +
             ", so it is fitted as the binary logistic model." + kCrLf;
  }
  return notes + ItemNotes(item, s.Degeneracy, "", "in category " + FormatNumber(s.ConstantResponse), s.Fits);
}

// items and statistics run parallel, and each pointer must be set, since it is dereferenced
// unchecked. The notes are gathered in the same loop as the rows, so they follow the table in item
// order, after the legend.
std::string R2Block(const std::string& title_suffix, const std::vector<std::int32_t>& items,
                    const std::vector<const OrdinalItemStatistics*>& statistics) {
  ResultGrid grid{R2HeadingRow()};
  std::string notes;
  for (std::size_t k = 0; k < items.size(); ++k) {
    grid.push_back(R2Row(items[k], *statistics[k]));
    notes += NotesOf(items[k], *statistics[k]);
  }
  return WriteStatisticsTable(kR2Title + title_suffix, grid) +
         "McF, Nag, C-S: the changes of McFadden's, Nagelkerke's and Cox and Snell's R^2 from the smaller to the "
         "larger model." +
         kCrLf + notes + kCrLf + kCrLf;
}

}  // namespace

void WriteOrdinalDifReport(const OrdinalDifResults& results, const AnalysisRequest& request,
                           const StrataSummary& strata, OutputSink& sink) {
  // Skips the name and CATS, then two columns per comparison: Uniform (0) gives 2, NonUniform (1)
  // gives 4 and Both (2) gives 6. This rests on the enum's order as well as on the heading's
  // layout.
  const std::size_t flag_column = 2 + 2 * static_cast<std::size_t>(results.FlagComparison);
  // The flagged column's title is read from the heading itself, so the two cannot differ; std::get
  // would throw if that cell held something other than a string.
  const RegressionReportParts<OrdinalItemStatistics> parts{kDifTitle,
                                                           kTestsTitle,
                                                           TestsHeadingRow(),
                                                           TestsRow,
                                                           TestsLegend(results),
                                                           R2Block,
                                                           std::get<std::string>(TestsHeadingRow()[flag_column])};
  WriteRegressionReport(results, parts, request, strata, sink);
}

}  // namespace quarn
