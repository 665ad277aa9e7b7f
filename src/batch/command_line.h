#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/analysis_request.h"
#include "catalog.h"
#include "data/data_import.h"
#include "graphs/plot_data.h"

namespace quarn {

// A run of quarn-batch as its command line asks for it. Variable numbers are
// kept as typed until the import tells how many variables there are.
struct BatchCommand {
  bool help = false;
  bool version = false;
  std::string data_file;
  Delimiter delimiter = Delimiter::Space;
  std::string analysis;
  // The --items list as inclusive ranges first..last, in the order given,
  // and its parts that name variables ("i01-i40", "\"2\""), found once the
  // import tells the names.
  std::vector<std::pair<std::int32_t, std::int32_t>> item_ranges;
  std::vector<std::string> item_names;
  // --group and --external by number or by name; one of the two at most.
  std::optional<std::int32_t> group_var;
  std::optional<std::string> group_name;
  std::string reference_text;
  std::string focal_text;
  bool stratify_by_external = false;
  std::optional<std::int32_t> strat_var;
  std::optional<std::string> strat_name;
  std::string stratum_size_text = "1";
  bool print_strata = false;
  bool effect_sizes = false;
  // How many cores the run may use; none given means all of them. The bytes
  // written never depend on it.
  std::optional<std::int32_t> threads;
  // --plot FILE and --plot-kind KIND (empty: the analysis's first graph).
  std::optional<std::string> plot_file;
  std::string plot_kind;
  // --plot-size WxH: the graph's size in pixels; none: the graph's default.
  std::optional<PlotSize> plot_size;
  // --results BASE, FILE.json or FILE.html: where the run's results go.
  std::optional<std::string> results_file;
  // --purify, --purify-max, --purify-rule, --alpha, --p-values, --p-adjust,
  // --adjust-each-step and --match rest; the anchor items of --anchors as
  // ranges, checked against the data file with the items.
  DifOptions dif_options;
  std::vector<std::pair<std::int32_t, std::int32_t>> anchor_ranges;
  // --logistic-test and --logistic-type.
  LogisticOptions logistic_options;
  // --sibtest-min-cases, --sibtest-weights, --sibtest-permutations and --seed.
  SibtestOptions sibtest_options;
  std::vector<std::string> anchor_names;
  // --variables: list the data file's variables instead of running an analysis.
  bool list_variables = false;
  // --header, --short-lines missing, --empty-lines skip, --format and
  // --user-missing values; the import's threads are those of the run.
  ImportOptions import;
};

// Why a command line cannot be understood.
struct CommandLineError {
  std::string text;
};

// Reads the arguments after the program name. An option's value follows as
// the next argument or after "=", and is taken as typed even when it is empty
// or begins with "-"; a repeated option counts once, with its last value; a
// bare "--" ends the options; --help and --version answer wherever they stand.
// The analysis is one of `catalog`, whose entries say which options each takes.
std::variant<BatchCommand, CommandLineError> ParseCommandLine(const std::vector<std::string_view>& arguments,
                                                             const std::vector<CatalogEntry>& catalog = Catalog());

// The text --help prints: the usage, the options and the conventions.
std::string UsageText(const std::vector<CatalogEntry>& catalog = Catalog());

// The dialog choices of the command for the data set it imported, once
// every variable it names has been found: each number within
// 1..VariableCount and each name borne by one variable, and each value
// label of the grouping variable given for its code. Otherwise the error
// that names the first one not found. Group options are left out for the
// descriptive analyses, whose dialogs have no such controls.
std::variant<AnalysisChoices, CommandLineError> ChoicesFor(const BatchCommand& command, const DataSet& data,
                                                           const CatalogEntry& analysis);

}  // namespace quarn
