/*
 * Translates between the delta plot purification choices and their written names; both directions
 * search one table, so a name written for a listed choice reads back as that same choice.
 */
#include "analysis/delta_plot_options.h"

#include <array>
#include <utility>

namespace quarn {

namespace {

constexpr std::array<std::pair<DeltaPurification, std::string_view>, 4> kNames{{
    {DeltaPurification::None, "none"},
    {DeltaPurification::Ipp1, "ipp1"},
    {DeltaPurification::Ipp2, "ipp2"},
    {DeltaPurification::Ipp3, "ipp3"},
}};

}  // namespace

std::string_view DeltaPurificationName(DeltaPurification purification) {
  for (const auto& [named, name] : kNames) {
    if (named == purification) return name;
  }
  return "none";
}

// The comparison is exact, so "IPP1" in capitals finds nothing.
std::optional<DeltaPurification> DeltaPurificationNamed(std::string_view name) {
  for (const auto& [named, text] : kNames) {
    if (text == name) return named;
  }
  return std::nullopt;
}

}  // namespace quarn
