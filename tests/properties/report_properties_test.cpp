// Properties that every DIF, DTF and DSF report must have on generated data,
// whatever the numbers are: what swapping the groups, permuting the cases,
// adding cases of neither group and changing the line ends do to a report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

#include "catalog.h"
#include "data/data_import.h"
#include "generator/data_generator.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kItems = 10;
constexpr std::int32_t kGroupVar = kItems + 1;
constexpr std::int32_t kExternalVar = kItems + 2;

bench::GeneratorSettings Settings(bench::ItemKind kind, std::uint64_t seed) {
  bench::GeneratorSettings settings;
  settings.cases = 1500;
  settings.items = kItems;
  settings.kind = kind;
  settings.categories = kind == bench::ItemKind::Dichotomous ? 2 : 4;
  settings.dif_items = {2, 5, 9};
  settings.missing_rate = 0.01;
  settings.seed = seed;
  return settings;
}

// Imports the text of a data file from one fixed path, so that the import
// report is the same for every version of the file.
DataSet Import(const std::string& text) {
  const fs::path path = fs::temp_directory_path() / ("quarn_properties_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  std::variant<DataSet, Message> imported = ImportDataFile(path.string(), Delimiter::Space);
  fs::remove(path);
  if (const Message* message = std::get_if<Message>(&imported)) {
    ADD_FAILURE() << message->text;
    return DataSet();
  }
  return std::get<DataSet>(std::move(imported));
}

AnalysisChoices Choices(bool external, const char* reference, const char* focal) {
  AnalysisChoices choices;
  for (std::int32_t item = 1; item <= kItems; ++item) choices.checked_items.push_back(item);
  choices.group_var = kGroupVar;
  choices.reference_text = reference;
  choices.focal_text = focal;
  choices.stratify_by_external = external;
  choices.strat_var = kExternalVar;
  choices.stratum_size_text = external ? "2" : "1";
  return choices;
}

// dif-gmh wants two focal values or more, which these data do not have; its
// own tests cover it.
bool IsGroupAnalysis(const CatalogEntry& entry) {
  return entry.dialog == DialogKind::Groups && entry.batch_name != "dif-gmh";
}

// An analysis that matches each item on its rest score takes no external
// matching variable.
bool TakesMatching(const CatalogEntry& entry, bool external) { return !external || entry.stratifying; }

bool FitsKind(const CatalogEntry& entry, bench::ItemKind kind) {
  return (entry.items == ItemKind::Dichotomous) == (kind == bench::ItemKind::Dichotomous);
}

std::string Report(const CatalogEntry& entry, const DataSet& data, const AnalysisChoices& choices) {
  StringSink sink;
  const std::optional<Message> message = RunAnalysis(entry, data, choices, sink);
  EXPECT_FALSE(message.has_value()) << entry.batch_name << ": " << (message ? message->text : "");
  return sink.Text();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool IsNumber(const std::string& word) {
  char* end = nullptr;
  std::strtod(word.c_str(), &end);
  return !word.empty() && *end == '\0' && word.find_first_of("0123456789") != std::string::npos;
}

// A unit of the last printed digit of a number text in the general format.
double LastDigitUnit(const std::string& word) {
  const std::size_t point = word.find('.');
  if (point == std::string::npos || word.find('E') != std::string::npos) return 1.0;
  return std::pow(10.0, -static_cast<double>(word.size() - point - 1));
}

struct SwapComparison {
  std::int64_t numbers = 0;
  std::int64_t ties = 0;
};

// The sign rule of each number of a row, by the table it stands in.
std::string SignsOf(const std::string& table, const std::vector<std::string>& words) {
  if (words.empty()) return "";
  if (table == "DIF STATISTICS: DICHOTOMOUS ITEMS") return "+-+-+";
  if (table == "DIF STATISTICS: POLYTOMOUS ITEMS") return "+-+--+-";
  // The coefficients of G and S*G of y ~ S + G + S*G change their signs
  // with G; the R^2 changes and the standard errors stay.
  if (table == "LOGISTIC REGRESSION DIF: R2 CHANGES, CLASSES AND COEFFICIENTS OF M3") return "+++-+-+";
  // beta_uni is reference minus focal; |beta_cross| and the crossing score keep theirs.
  if (table.starts_with("SIBTEST STATISTICS")) return words[0] == "Var" ? "-++++++" : std::string(words.size(), '+');
  if (table.starts_with("CONDITIONAL DIFFERENCES")) {
    return words[0] == "Var" ? std::string(10, '-') : std::string(10, '+');
  }
  if (table.starts_with("DSF for")) {
    if (words[0] == "L-A") return "-+";
    if (words[0] == "Item-Level") return "-";
    return "+-+-";
  }
  return std::string(words.size(), '+');
}

// Compares the report of the swapped request with the original, number by
// number: a value of a column marked '-' changes its sign, any other stays.
// Two texts may differ where a cell was cut to its width (a negative number
// has one character less for its digits) or where the value lies at the
// midpoint between two printed values, so that the arithmetic of the two
// directions rounds it either way: both are one unit of the last digit
// apart and are counted as `ties`, and said.
void CompareSwapped(const std::string& what, const std::string& original, const std::string& swapped,
                    SwapComparison& comparison) {
  const std::vector<std::string> a_lines = Lines(original);
  const std::vector<std::string> b_lines = Lines(swapped);
  ASSERT_EQ(a_lines.size(), b_lines.size()) << what;
  std::string table;
  for (std::size_t line = 0; line < a_lines.size(); ++line) {
    const std::string& a_line = a_lines[line];
    const std::string& b_line = b_lines[line];
    if (a_line.starts_with("Number of reference group members: ")) {
      EXPECT_EQ(a_line.substr(35), b_lines[line + 1].substr(31)) << what;
      continue;
    }
    if (a_line.starts_with("Number of focal group members: ")) {
      EXPECT_EQ(a_line.substr(31), b_lines[line - 1].substr(35)) << what;
      continue;
    }
    if (a_line.starts_with("Reference Value = ")) {
      EXPECT_EQ(b_line, "Reference Value = 1, Focal Value = 0") << what;
      continue;
    }
    const std::vector<std::string> a = Words(a_line);
    const std::vector<std::string> b = Words(b_line);
    for (const char* title : {"DIF STATISTICS", "CONDITIONAL DIFFERENCES", "DTF STATISTICS", "DSF for",
                              "LOGISTIC REGRESSION DIF", "ORDINAL LOGISTIC REGRESSION DIF",
                              "SIBTEST STATISTICS", "CROSSING SIBTEST"}) {
      if (a_line.starts_with(title)) table = a_line;
    }
    ASSERT_EQ(a.size(), b.size()) << what << "\n" << a_line << "\n" << b_line;
    std::vector<std::size_t> numbers;
    const std::size_t first = !a.empty() && a[0] == "Var" ? 2 : 0;
    for (std::size_t w = first; w < a.size(); ++w) {
      if (IsNumber(a[w]) || a[w] == ".") {
        numbers.push_back(w);
      } else {
        EXPECT_EQ(a[w], b[w]) << what << "\n" << a_line << "\n" << b_line;
      }
    }
    const std::string signs = SignsOf(table, a);
    for (std::size_t n = 0; n < numbers.size(); ++n) {
      const std::string& x = a[numbers[n]];
      const std::string& y = b[numbers[n]];
      if (x == "." || y == ".") {
        EXPECT_EQ(x, y) << what << "\n" << a_line << "\n" << b_line;
        continue;
      }
      ++comparison.numbers;
      const double sign = n < signs.size() && signs[n] == '-' ? -1.0 : 1.0;
      const double expected = sign * std::strtod(x.c_str(), nullptr);
      const double actual = std::strtod(y.c_str(), nullptr);
      if (actual == expected) continue;
      const double unit = std::max(LastDigitUnit(x), LastDigitUnit(y));
      const double apart = std::fabs(actual - expected);
      EXPECT_LE(apart, unit * (1.0 + 1e-9)) << what << "\n" << a_line << "\n" << b_line;
      // Texts of one precision one unit apart are a tie; of two precisions,
      // the longer one was cut to its cell.
      if (LastDigitUnit(x) == LastDigitUnit(y) && std::fabs(apart - unit) <= unit * 1e-9) {
        ++comparison.ties;
        std::cout << what << ": " << x << " and " << y << " lie one unit apart, a value at the midpoint "
                  << "of two printed values that the two directions round either way\n";
      }
    }
  }
}

TEST(ReportProperties, SwappingTheGroupsNegatesTheLogOddsRatiosAndZAndKeepsTheChiSquares) {
  SwapComparison comparison;
  for (const bench::ItemKind kind : {bench::ItemKind::Dichotomous, bench::ItemKind::Polytomous}) {
    for (const std::uint64_t seed : {3u, 8u}) {
      const DataSet data = Import(bench::GenerateDataFile(Settings(kind, seed)));
      for (const bool external : {false, true}) {
        for (const CatalogEntry& entry : Catalog()) {
          if (!IsGroupAnalysis(entry) || !FitsKind(entry, kind) || !TakesMatching(entry, external)) continue;
          const std::string what = std::string(entry.batch_name) + " seed " + std::to_string(seed) +
                                   (external ? " external" : " sum");
          CompareSwapped(what, Report(entry, data, Choices(external, "0", "1")),
                         Report(entry, data, Choices(external, "1", "0")), comparison);
        }
      }
    }
  }
  std::cout << comparison.numbers << " numbers compared, " << comparison.ties << " at a midpoint\n";
  EXPECT_GT(comparison.numbers, 500);
  // A tie needs the two directions' arithmetic to straddle a midpoint of the
  // printed decimals; anything but a rare one is a fault.
  EXPECT_LE(comparison.ties * 100, comparison.numbers);
}

// The lines of a generated file with their CR LF, and the file from them.
std::vector<std::string> FileLines(const std::string& file) {
  std::vector<std::string> lines = Lines(file);
  for (std::string& line : lines) line += "\r\n";
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string file;
  for (const std::string& line : lines) file += line;
  return file;
}

// A generated line with its grouping value and external value replaced.
std::string WithGroupAndExternal(const std::string& line, const std::string& group, const std::string& external) {
  std::vector<std::string> words = Words(line);
  words[kGroupVar - 1] = group;
  if (!external.empty()) words[kExternalVar - 1] = external;
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text + "\r\n";
}

// Every report of the group analyses fit for the kind of items, on the sum
// and on the external variable.
std::vector<std::string> Reports(const DataSet& data, bench::ItemKind kind) {
  std::vector<std::string> reports;
  for (const bool external : {false, true}) {
    for (const CatalogEntry& entry : Catalog()) {
      if (IsGroupAnalysis(entry) && FitsKind(entry, kind) && TakesMatching(entry, external)) {
        reports.push_back(Report(entry, data, Choices(external, "0", "1")));
      }
    }
  }
  return reports;
}

constexpr bench::ItemKind kKinds[] = {bench::ItemKind::Dichotomous, bench::ItemKind::Polytomous};

// Counts and sums over cases of whole-number responses are exact in any
// order, so the order of the cases cannot show in a report.
TEST(ReportProperties, PermutingTheCasesChangesNoReport) {
  for (const bench::ItemKind kind : kKinds) {
    const std::string file = bench::GenerateDataFile(Settings(kind, 5));
    std::vector<std::string> lines = FileLines(file);
    std::mt19937_64 shuffle(11);
    std::shuffle(lines.begin(), lines.end(), shuffle);
    EXPECT_EQ(Reports(Import(Joined(lines)), kind), Reports(Import(file), kind));
  }
}

// A case of neither group takes part in nothing but the stratum range. Cases
// whose scores lie inside the range change no report; cases beyond it change
// the number of strata and the stratum intervals of the conditional
// differences (and so those differences), and nothing else.
TEST(ReportProperties, CasesOfNeitherGroupChangeNothingButTheStrataTheyAdd) {
  for (const bench::ItemKind kind : kKinds) {
    const std::string file = bench::GenerateDataFile(Settings(kind, 6));
    const std::vector<std::string> lines = FileLines(file);
    const std::vector<std::string> original = Reports(Import(file), kind);

    std::vector<std::string> inside = lines;
    for (std::size_t i = 0; i < 200; ++i) inside.push_back(WithGroupAndExternal(lines[i * 7], "2", ""));
    EXPECT_EQ(Reports(Import(Joined(inside)), kind), original);

    std::vector<std::string> beyond = lines;
    for (std::size_t i = 0; i < 50; ++i) beyond.push_back(WithGroupAndExternal(lines[i], "5", "30"));
    const std::vector<std::string> widened = Reports(Import(Joined(beyond)), kind);
    ASSERT_EQ(widened.size(), original.size());
    bool strata_changed = false;
    for (std::size_t r = 0; r < original.size(); ++r) {
      const std::vector<std::string> a = Lines(original[r]);
      const std::vector<std::string> b = Lines(widened[r]);
      ASSERT_EQ(a.size(), b.size());
      bool in_differences = false;
      for (std::size_t line = 0; line < a.size(); ++line) {
        if (a[line].starts_with("CONDITIONAL DIFFERENCES")) in_differences = true;
        if (in_differences || a[line].starts_with("Number of strata: ")) {
          strata_changed = strata_changed || a[line] != b[line];
          continue;
        }
        EXPECT_EQ(a[line], b[line]) << "report " << r;
      }
    }
    EXPECT_TRUE(strata_changed);
  }
}

TEST(ReportProperties, CrLfLoneCrAndLoneLfGiveTheSameReports) {
  for (const bench::ItemKind kind : kKinds) {
    bench::GeneratorSettings settings = Settings(kind, 4);
    const std::vector<std::string> crlf = Reports(Import(bench::GenerateDataFile(settings)), kind);
    for (const bench::LineEnd line_end : {bench::LineEnd::Cr, bench::LineEnd::Lf}) {
      settings.line_end = line_end;
      EXPECT_EQ(Reports(Import(bench::GenerateDataFile(settings)), kind), crlf);
    }
  }
}

}  // namespace
}  // namespace quarn
