#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/command_line.h"
#include "catalog.h"

namespace quarn {

using CommandLineRefusal = std::optional<CommandLineError>;

// What the reader of an option's value works with: the analysis the command
// line names, the option's own name for its messages, and the command it
// fills in.
struct OptionReading {
  const CatalogEntry& analysis;
  std::string_view option;
  BatchCommand& command;
};

// Reads an option's last value (that of a switch is not read) into the
// command; the refusal says why it cannot.
using ReadOption = CommandLineRefusal (*)(const std::string& value, const OptionReading& reading);

// The analyses that take an option, and how the refusal of the others names
// it, as in "--effect-sizes applies to dif-dichotomous and dif-polytomous only".
struct OptionScope {
  bool (*takes)(const CatalogEntry& analysis);
  std::string_view options;
};

// An option of quarn-batch besides DATAFILE, --analysis, --help and --version.
struct CommandOption {
  std::string name;
  std::string value_name = {};  // as the help shows the value; empty for a switch
  std::string description;
  ReadOption read;
  const OptionScope* scope = nullptr;  // none: every analysis takes it
  std::string_view needs = {};         // another option it is given with, if any
  // Of --external N, --external-unset and --match only the later one is read,
  // as of the dialog's option buttons; the others are not read at all.
  bool matching_choice = false;
};

// The options in the order the help shows them and their values are read.
std::vector<CommandOption> CommandOptions(const std::vector<CatalogEntry>& catalog);

// The help of --analysis: the catalog's names.
std::string AnalysisNamesHelp(const std::vector<CatalogEntry>& catalog);

// The refusal of an option that the analysis does not take.
CommandLineError OutOfScope(const OptionScope& scope, const std::vector<CatalogEntry>& catalog);

// The checks of options that tell only together whether they can be used,
// once every value is read; the first that fails is the refusal.
CommandLineRefusal CheckReadTogether(const BatchCommand& command, const CatalogEntry& analysis);

}  // namespace quarn
