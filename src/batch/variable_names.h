#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "batch/command_line.h"
#include "data/data_set.h"

namespace quarn {

// Whether a part of a variable list as typed may name variables: a name,
// a range of names ("i01-i40") or a name in double quotes ("\"2\""). An
// unquoted name neither starts with "-" (it would read as an option or a
// negative number) nor starts or ends with a blank, which no name of a line
// of names has; such a name is given in double quotes.
bool MayNameVariables(std::string_view part);

// The variables of a data set as the command line names them: by number, or
// by the name the file gives them. A number is that variable's number unless
// another variable bears it as its name; a name in double quotes is always a
// name; a name must belong to one variable only. Each refusal names the
// option and says how to give the variable instead.
class VariablesByName {
public:
  explicit VariablesByName(const DataSet& data) : data_(data) {}

  // A variable number as typed, refused when it also names another variable.
  std::variant<std::int32_t, CommandLineError> Number(std::string_view option, std::int32_t number) const;
  // The one variable a name names.
  std::variant<std::int32_t, CommandLineError> Named(std::string_view option, std::string_view typed) const;
  // The variables first..last that a part of a list names: one name, or two
  // ends joined by "-", each a number or a name.
  std::variant<std::pair<std::int32_t, std::int32_t>, CommandLineError> Range(std::string_view option,
                                                                              std::string_view part) const;

private:
  // The variables whose name is `name`.
  std::vector<std::int32_t> Bearing(std::string_view name) const;
  // The variables other than `number` whose name is that number.
  std::vector<std::int32_t> OthersBearing(std::int32_t number) const;
  // An end of a range: a variable, or none when the text names none.
  std::optional<std::int32_t> End(std::string_view text) const;

  const DataSet& data_;
};

// A variable's value labels as 1 "Male", 2 "Female", the first twelve of
// them and then their count.
std::string ListedValueLabels(const ValueLabels& labels);

// The typed reference or focal value of a grouping variable whose codes
// have value labels (an SPSS or Stata file's): a label stands for its code,
// written as a number the request reads back as that code. A number, and
// any value of a variable without value labels or of a text column (whose
// texts are typed as they are), stays as typed. A label of no code or of
// several codes is refused with the variable's labels and codes.
std::variant<std::string, CommandLineError> GroupValueByLabel(std::string_view option, const std::string& typed,
                                                              const DataSet& data, std::int32_t group_var);

}  // namespace quarn
