#include "catalog.h"

#include <new>
#include <stdexcept>
#include <variant>

#include "descriptive/descriptives.h"
#include "descriptive/frequencies.h"
#include "dif/dichotomous_dif.h"
#include "dif/polytomous_dif.h"
#include "dsf/adjacent_dsf.h"
#include "dsf/cumulative_dsf.h"
#include "dtf/dichotomous_dtf.h"
#include "dtf/polytomous_dtf.h"

namespace quarn {

const std::vector<CatalogEntry>& Catalog() {
  static const std::vector<CatalogEntry> entries{
      {"descriptives", "frmDescriptives", "Descriptives", DialogKind::Variables, ItemRange::NotGathered,
       nullptr, RunDescriptives},
      {"frequencies", "frmFrequencies", "Frequencies", DialogKind::Variables, ItemRange::NotGathered, nullptr,
       RunFrequencies},
      {"dif-dichotomous", "frmDichotomous", "Dichotomous Models", DialogKind::Groups, ItemRange::NotGathered,
       RunDichotomousDif, nullptr},
      {"dif-polytomous", "frmPolytomous", "Polytomous Models", DialogKind::Groups, ItemRange::Gathered,
       RunPolytomousDif, nullptr},
      {"dtf-dichotomous", "frmDichotomousDTF", "DTF: Dichotomous Models", DialogKind::Groups,
       ItemRange::NotGathered, RunDichotomousDtf, nullptr},
      {"dtf-polytomous", "frmPolytomousDTF", "DTF: Polytomous Models", DialogKind::Groups, ItemRange::Gathered,
       RunPolytomousDtf, nullptr},
      {"dsf-cumulative", "frmDSFCumulative", "DSF: Cumulative", DialogKind::Groups, ItemRange::Gathered,
       RunDsfCumulative, nullptr},
      {"dsf-adjacent", "frmDSFAdjacentCategories", "DSF: Adjacent Categories", DialogKind::Groups,
       ItemRange::Gathered, RunDsfAdjacent, nullptr},
  };
  return entries;
}

const CatalogEntry* FindAnalysis(std::string_view batch_name) {
  for (const CatalogEntry& entry : Catalog()) {
    if (entry.batch_name == batch_name) return &entry;
  }
  return nullptr;
}

namespace {

std::optional<Message> CheckAndRun(const CatalogEntry& entry, const DataSet& data, const AnalysisChoices& choices,
                                   OutputSink& sink) {
  if (entry.dialog == DialogKind::Variables) {
    if (choices.checked_items.empty()) {
      return Message{kAnalysisErrorTitle, "At least one item must be selected."};
    }
    return entry.variable_analysis(data, choices.checked_items, choices.threads, sink);
  }
  std::variant<AnalysisRequest, Message> checked = ValidateRequest(choices);
  if (const Message* message = std::get_if<Message>(&checked)) return *message;
  const AnalysisRequest& request = std::get<AnalysisRequest>(checked);
  std::variant<Strata, Message> assigned = AssignStrata(request, data, entry.item_range);
  if (const Message* message = std::get_if<Message>(&assigned)) return *message;
  return entry.group_analysis(data, request, std::get<Strata>(assigned), sink);
}

}  // namespace

std::optional<Message> RunAnalysis(const CatalogEntry& entry, const DataSet& data,
                                   const AnalysisChoices& choices, OutputSink& sink) {
  // A run that cannot get the memory it needs stops with a message instead of
  // ending the program; what it had appended stays.
  try {
    return CheckAndRun(entry, data, choices, sink);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return Message{kAnalysisErrorTitle, "There is not enough memory to run this analysis."};
}

}  // namespace quarn
