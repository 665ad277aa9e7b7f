#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// What the HTML page heads a table, a column or a setting with, in words:
// "Statistics of each item" for the table items, "MH chi-square" for the
// column mh_chi, "Data file" for the setting data_file. A column of a focal
// group, such as lor_2, is the column's words and the group's number ("LOR,
// focal group 2"). A key the page has no words for is headed by the key.
std::string TableWords(std::string_view table);
std::string ColumnWords(std::string_view column);
std::string SettingWords(std::string_view key);

// An abbreviation of the page's headings and what it stands for.
struct Abbreviation {
  std::string_view term;
  std::string_view meaning;
};

// The abbreviations that stand as words in any of `headings`, in the order
// of the key.
std::vector<Abbreviation> AbbreviationsIn(const std::vector<std::string>& headings);

}  // namespace quarn
