/*
 * Turns finished SIBTEST results into the text of the report; it computes no statistic itself. The
 * header and settings blocks go straight to the sink, while the SIBTEST rows, the notes and the
 * whole crossing table are first gathered in a layout that WritePurificationReport then writes
 * along with the matching's own blocks. Rows and notes both follow the order of results.Items. An
 * item's Unformed reason decides which note it gets and whether its counts print as numbers or as
 * missing.
 */
#include "dif/sibtest_report.h"

#include <string>

#include "numbers/number_format.h"

namespace quarn {

namespace {

constexpr const char* kSibtestStatisticsTitle = "SIBTEST STATISTICS";
constexpr const char* kCrossingStatisticsTitle = "CROSSING SIBTEST";

std::string Plural(std::int64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Purify is tested first, so a run with both purification and anchor items is described as
// purified.
std::string MatchingText(const DifOptions& options) {
  if (options.Purify) return "rest score of the matching items that purification keeps";
  if (!options.AnchorItems.empty()) return "rest score of the anchor items";
  return "rest score of the other selected items";
}

std::string SettingsBlock(const SibtestResults& results) {
  const SibtestOptions& options = results.Options;
  std::string block = std::string("SIBTEST SETTINGS") + kCrLf;
  block += "Matching score: " + MatchingText(results.Purification.Options) + kCrLf;
  block += "Used scores: more than " + std::to_string(options.MinCases) +
           " cases of each group, an item score that varies within each group, neither the lowest nor the "
           "highest score" +
           kCrLf;
  block += std::string("Weights: the cases of ") +
           (options.Weights == SibtestWeights::Focal ? "the focal group" : "both groups") + " at each used score" +
           kCrLf;
  block += std::string("Beta: reference minus focal after the regression correction; positive favours the "
                       "reference group") +
           kCrLf;
  // The same condition adds the RAND P column in CrossingTable, so this line and that column
  // appear together. The seed is printed because the sign flips are keyed by it: the same data,
  // options and seed give the same p.
  if (options.Permutations > 0) {
    block += "Crossing SIBTEST randomization: " + std::to_string(options.Permutations) +
             " random sign flips, seed " + std::to_string(options.Seed) + kCrLf;
  }
  return block + kCrLf + kCrLf;
}

std::string GroupName(std::int32_t group) { return group == FOCAL_GROUP ? "focal" : "reference"; }

// What the notes of the SIBTEST table say of an item, if anything.
std::string SibtestNote(const SibtestItemResult& item, const SibtestOptions& options) {
  const SibtestItemStatistics& s = item.Statistics;
  const std::string name = VariableName(item.Variable);
  // Two notes end with this advice, the one on too few used scores and the one on low coverage, so
  // it is worded to follow a semicolon.
  const std::string min_cases = "a lower minimum of cases (--sibtest-min-cases, now " +
                                std::to_string(options.MinCases) + ") may use more scores.";
  switch (s.Unformed) {
    case SibtestUnformed::NoMatchingItem:
      // No note is given here; Count and SibtestItemRow mark this case by showing missing values
      // in place of the counts and the percentage.
      return {};
    case SibtestUnformed::NoItemVariance:
      return "Note: " + name + ": its score is the same for every case, so its statistics cannot be formed." + kCrLf;
    case SibtestUnformed::FewUsedScores:
      return "Note: " + name + ": " + Plural(s.ScoresUsed, "matching score is", "matching scores are") +
             " used, fewer than the " + std::to_string(kSibtestLeastUsedScores) +
             " SIBTEST needs, so its statistics cannot be formed; " + min_cases + kCrLf;
    case SibtestUnformed::NoRegressionCorrection:
      return "Note: " + name + ": coefficient alpha of its matching items is 0 or cannot be formed in the " +
             GroupName(s.GroupWithoutCorrection) +
             " group, so its regression correction and its statistics cannot be formed." + kCrLf;
    case SibtestUnformed::None:
      break;
  }
  const std::int64_t cases = s.NReference + s.NFocal;
  // Doubling the used cases keeps the test in whole numbers, so an odd total is not rounded: 50 of
  // 100 cases gives 100 >= 100 and no note, 50 of 101 gives 100 < 101 and a note.
  if (2 * s.CasesUsed >= cases) return {};
  return "Note: " + name + ": its " + Plural(s.ScoresUsed, "used score holds ", "used scores hold ") +
         std::to_string(s.CasesUsed) + " of its " + std::to_string(cases) + " cases (" +
         FormatResult(UsedCasesPercent(s)) + " %); " + min_cases + kCrLf;
}

std::string CrossingNote(const SibtestItemResult& item) {
  // An item with unformed statistics is passed over, since its missing crossing score has another
  // cause, which SibtestNote deals with.
  if (item.Statistics.Unformed != SibtestUnformed::None || item.Line.Crossing) return {};
  return "Note: " + VariableName(item.Variable) +
         ": the weighted line of its conditional differences has no crossing score, so every used score is on "
         "one side." +
         kCrLf;
}

// Without a matching item there are no scores to count, so the cell is missing instead of 0. Other
// unformed items keep their real counts: one with 2 used scores prints 2, which agrees with its
// note.
Cell Count(const SibtestItemStatistics& s, std::int64_t count) {
  if (s.Unformed == SibtestUnformed::NoMatchingItem) return Result::Missing();
  return Result::Integer(count);
}

std::string CrossingTable(const SibtestResults& results) {
  const bool randomized = results.Options.Permutations > 0;
  ResultGrid grid{{std::string("Name"), std::string("B CROSS"), std::string("CROSS CHI"), std::string("DF"),
                   std::string("CROSS P"), std::string("CROSSING")}};
  if (randomized) grid.front().emplace_back(std::string("RAND P"));
  std::string notes;
  for (const SibtestItemResult& item : results.Items) {
    const SibtestItemStatistics& s = item.Statistics;
    std::vector<Cell> row{VariableName(item.Variable), s.BetaCross, s.CrossingChi, s.CrossingDf, s.CrossingP,
                          s.CrossingScore};
    // Must depend on the same flag as the heading above, or the rows and the heading would differ
    // in width.
    if (randomized) row.emplace_back(s.RandomizationP);
    grid.push_back(std::move(row));
    notes += CrossingNote(item);
  }
  return WriteStatisticsTable(kCrossingStatisticsTitle + MatchingTitleSuffix(results.Purification.Options), grid) +
         notes + kCrLf + kCrLf;
}

}  // namespace

std::vector<Cell> SibtestHeadingRow() {
  return {std::string("Name"),   std::string("BETA UNI"), std::string("SE"),    std::string("SIB CHI"),
          std::string("SIB P"), std::string("SCORES"),   std::string("CASES"), std::string("% CASES")};
}

// The cells must stay in the order of SibtestHeadingRow, as only their position ties a value to
// its heading.
std::vector<Cell> SibtestItemRow(const SibtestItemResult& item) {
  const SibtestItemStatistics& s = item.Statistics;
  return {VariableName(item.Variable), s.BetaUni, s.BetaUniSe, s.SibtestChi, s.SibtestP,
          Count(s, s.ScoresUsed), Count(s, s.CasesUsed),
          s.Unformed == SibtestUnformed::NoMatchingItem ? Result::Missing() : UsedCasesPercent(s)};
}

void WriteSibtestReport(const SibtestResults& results, const AnalysisRequest& request, const StrataSummary& strata,
                        OutputSink& sink) {
  sink.Append(WriteHeaderBlock(kSibtestReportTitle, request, strata));
  sink.Append(SettingsBlock(results));
  MatchingReportLayout layout{kSibtestStatisticsTitle, SibtestHeadingRow(), {}, {}, "SIB CHI", {}};
  std::string notes;
  for (const SibtestItemResult& item : results.Items) {
    layout.FinalRows.push_back(SibtestItemRow(item));
    notes += SibtestNote(item, results.Options);
  }
  // The crossing table travels as part of the ending of the SIBTEST table, after that table's
  // notes, because WritePurificationReport writes all the blocks of the matching in one call.
  layout.StatisticsEnding = notes + kCrLf + kCrLf + CrossingTable(results);
  WritePurificationReport(results.Purification, layout, sink);
}

}  // namespace quarn
