#include "export/html_words.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace quarn {

namespace {

using Words = std::pair<std::string_view, std::string_view>;

constexpr std::array kTables{
    Words{"run", "Settings of the run"},
    Words{"items", "Statistics of each item"},
    Words{"items_full_sum", "Statistics of each item on the sum of all items"},
    Words{"conditional", "Conditional differences in each interval of the matching score"},
    Words{"strata", "Group members in each stratum"},
    Words{"p_values", "p-values of the items"},
    Words{"purification", "Purification of the matching sum, step by step"},
    Words{"groups", "Groups"},
    Words{"steps", "Steps of each item"},
    Words{"dtf", "Differential test functioning (DTF)"},
    Words{"dtf_items", "Items as the DTF estimators take them"},
    Words{"descriptives", "Descriptives"},
    Words{"frequencies", "Frequencies"},
    Words{"variables", "Names and labels of the variables"},
    Words{"value_labels", "Value labels"},
};

constexpr std::array kColumns{
    Words{"variable", "Var"},
    Words{"name", "Name"},
    Words{"label", "Label"},
    Words{"n_reference", "N reference"},
    Words{"n_focal", "N focal"},
    Words{"mh_chi", "MH chi-square"},
    Words{"mh_chi_p", "p of MH chi-square"},
    Words{"mh_lor", "MH LOR"},
    Words{"lor_se", "SE of LOR"},
    Words{"lor_z", "z of LOR"},
    Words{"lor_z_p", "p of z"},
    Words{"alpha_mh", "MH common odds ratio"},
    Words{"delta_mh", "MH D-DIF"},
    Words{"delta_mh_se", "SE of MH D-DIF"},
    Words{"bd", "BD chi-square"},
    Words{"bd_p", "p of BD"},
    Words{"cdr", "CDR"},
    Words{"ets", "ETS class"},
    Words{"mantel", "Mantel chi-square"},
    Words{"mantel_p", "p of Mantel"},
    Words{"la_lor", "L-A LOR"},
    Words{"la_lor_se", "SE of L-A LOR"},
    Words{"la_lor_z", "z of L-A LOR"},
    Words{"la_lor_z_p", "p of z"},
    Words{"cox_b", "Cox's beta"},
    Words{"cox_se", "SE of Cox's beta"},
    Words{"cox_z", "z of Cox's beta"},
    Words{"cox_z_p", "p of z"},
    Words{"std_pdif", "STD P-DIF"},
    Words{"std_pdif_se", "SE of STD P-DIF"},
    Words{"std_z", "z of STD P-DIF"},
    Words{"smd", "SMD"},
    Words{"smd_se", "SE of SMD"},
    Words{"smd_z", "z of SMD"},
    Words{"item_sd", "SD of the item"},
    Words{"smd_over_sd", "SMD / SD"},
    Words{"ets_class", "ETS class"},
    Words{"gmh", "GMH chi-square"},
    Words{"gmh_df", "df"},
    Words{"gmh_p", "p of GMH"},
    Words{"lor", "LOR"},
    Words{"interval", "Interval"},
    Words{"lower", "Lower bound"},
    Words{"upper", "Upper bound"},
    Words{"difference", "Reference minus focal"},
    Words{"stratum", "Stratum"},
    Words{"statistic", "Chi-square"},
    Words{"p", "p"},
    Words{"p_adjusted", "Adjusted p"},
    Words{"method", "Adjustment"},
    Words{"flagged", "Flagged"},
    Words{"step", "Step"},
    Words{"in_matching", "In the matching sum"},
    Words{"se", "SE"},
    Words{"z", "z"},
    Words{"z_p", "p of z"},
    Words{"value", "Value"},
    Words{"item_lor", "Item LOR"},
    Words{"item_lor_variance", "Variance of the item LOR"},
    Words{"valid", "Taken"},
    Words{"mean", "Mean"},
    Words{"sd", "SD"},
    Words{"min", "Min"},
    Words{"max", "Max"},
    Words{"n", "N"},
    Words{"count", "Frequency"},
    Words{"percent_total", "% of all cases"},
    Words{"percent_present", "% of present values"},
    Words{"cumulative_percent", "Cumulative %"},
    Words{"group", "Group"},
    Words{"members", "Members"},
};

constexpr std::array kSettings{
    Words{"program", "Program"},
    Words{"version", "Version"},
    Words{"data_file", "Data file"},
    Words{"analysis", "Analysis"},
    Words{"variables", "Variables"},
    Words{"items", "Items"},
    Words{"grouping_variable", "Grouping variable"},
    Words{"reference", "Reference group value"},
    Words{"focal", "Focal group value"},
    Words{"matching", "Matching variable"},
    Words{"matching_variable", "External matching variable"},
    Words{"stratum_size", "Stratum size"},
    Words{"print_strata", "Strata printed"},
    Words{"n_reference", "N reference"},
    Words{"n_focal", "N focal"},
    Words{"min_stratum", "Lowest stratum"},
    Words{"max_stratum", "Highest stratum"},
    Words{"number_of_strata", "Number of strata"},
    Words{"purify", "Purification"},
    Words{"purify_max", "Most purification steps"},
    Words{"purify_rule", "Purification rule"},
    Words{"alpha", "Alpha"},
    Words{"p_adjust", "p-value adjustment"},
    Words{"adjust_each_step", "Adjusted p at each step"},
    Words{"anchors", "Anchor items"},
    Words{"match", "Matching score"},
    Words{"effect_sizes", "Effect sizes"},
    Words{"purify_steps", "Purification steps taken"},
    Words{"purify_outcome", "Purification outcome"},
    Words{"items_matching", "Matching of the items table"},
};

constexpr std::array kAbbreviations{
    Abbreviation{"DIF", "differential item functioning: members of two groups at the same level of the matching "
                        "score answer an item differently"},
    Abbreviation{"DTF", "differential test functioning: how much the DIF effects vary across the items of a test"},
    Abbreviation{"DSF", "differential step functioning: DIF at a step between two categories of an item"},
    Abbreviation{"Var", "variable, numbered by its column in the data file"},
    Abbreviation{"N", "number of members or cases counted"},
    Abbreviation{"MH", "Mantel-Haenszel (Mantel & Haenszel, 1959; Holland & Thayer, 1988)"},
    Abbreviation{"LOR", "common log odds ratio of the reference group over the focal group within strata; above 0 "
                        "the item favours the reference group"},
    Abbreviation{"L-A", "Liu-Agresti (1996): the cumulative common log odds ratio of an item of several categories"},
    Abbreviation{"D-DIF", "the MH log odds ratio on the ETS delta scale, -2.35 x MH LOR (Holland & Thayer, 1988); "
                          "below 0 the item favours the reference group"},
    Abbreviation{"BD", "Breslow-Day chi-square for a trend of the odds ratio across the strata (nonuniform DIF)"},
    Abbreviation{"CDR", "combined decision rule: Flag when the MH or the BD chi-square exceeds 5.02"},
    Abbreviation{"ETS", "Educational Testing Service; its classes A (negligible), B (moderate) and C (large DIF), "
                        "for items of several categories AA, BB and CC"},
    Abbreviation{"GMH", "generalized Mantel-Haenszel chi-square over several focal groups"},
    Abbreviation{"STD P-DIF", "standardization index: focal minus reference proportion correct, weighted by the "
                              "focal group's strata"},
    Abbreviation{"SMD", "standardized mean difference: focal minus reference mean item score, weighted by the focal "
                        "group's strata"},
    Abbreviation{"SD", "standard deviation"},
    Abbreviation{"SE", "standard error"},
    Abbreviation{"z", "the estimate divided by its standard error"},
    Abbreviation{"p", "p-value: the chi-square's upper tail, or two-sided for a z"},
    Abbreviation{"df", "degrees of freedom"},
};

template <std::size_t Count>
std::string WordsOf(const std::array<Words, Count>& table, std::string_view key) {
  const auto found = std::find_if(table.begin(), table.end(), [key](const Words& words) { return words.first == key; });
  return std::string(found == table.end() ? key : found->second);
}

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Whether `term` stands in `text` as a word of its own.
bool StandsIn(std::string_view text, std::string_view term) {
  for (std::size_t at = text.find(term); at != std::string_view::npos; at = text.find(term, at + 1)) {
    const std::size_t end = at + term.size();
    const bool starts = at == 0 || !IsWordCharacter(text[at - 1]);
    const bool ends = end == text.size() || !IsWordCharacter(text[end]);
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace

std::string TableWords(std::string_view table) { return WordsOf(kTables, table); }

std::string ColumnWords(std::string_view column) {
  // The columns of a focal group end in its number: lor_2, n_focal_2.
  const std::size_t underscore = column.rfind('_');
  if (underscore != std::string_view::npos && underscore + 1 < column.size() &&
      std::all_of(column.begin() + static_cast<std::ptrdiff_t>(underscore) + 1, column.end(),
                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
    const std::string_view stem = column.substr(0, underscore);
    const std::string group = std::string(column.substr(underscore + 1));
    if (stem == "n_focal") return "N focal group " + group;
    if (std::any_of(kColumns.begin(), kColumns.end(), [stem](const Words& words) { return words.first == stem; })) {
      return WordsOf(kColumns, stem) + ", focal group " + group;
    }
  }
  return WordsOf(kColumns, column);
}

std::string SettingWords(std::string_view key) { return WordsOf(kSettings, key); }

std::vector<Abbreviation> AbbreviationsIn(const std::vector<std::string>& headings) {
  std::vector<Abbreviation> used;
  for (const Abbreviation& abbreviation : kAbbreviations) {
    if (std::any_of(headings.begin(), headings.end(),
                    [&](const std::string& heading) { return StandsIn(heading, abbreviation.term); })) {
      used.push_back(abbreviation);
    }
  }
  return used;
}

}  // namespace quarn
