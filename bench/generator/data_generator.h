#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quarn::bench {

enum class ItemKind { Dichotomous, Polytomous };
enum class LineEnd { CrLf, Cr, Lf };

// What a generated data file holds: `items` item columns answered by cases
// of normally distributed ability, then the grouping variable (0 reference,
// 1 focal) and an external stratifier (the ability on a whole-number scale
// 0..external_levels), one case per line.
struct GeneratorSettings {
  std::int32_t cases = 1000;
  std::int32_t items = 20;
  ItemKind kind = ItemKind::Dichotomous;
  std::int32_t categories = 2;         // responses 0..categories - 1 of a polytomous item
  std::vector<std::int32_t> dif_items;  // items (from 1) harder for the focal group
  double dif_size = 0.6;                // the focal group's shift of their difficulty, in logits
  double focal_share = 0.3;
  double focal_impact = -0.3;           // mean ability of the focal group (reference 0)
  double missing_rate = 0.0;            // chance of "." for each response
  std::int32_t external_levels = 20;
  char delimiter = ' ';
  LineEnd line_end = LineEnd::CrLf;
  std::uint64_t seed = 1;
};

// The whole file. The same settings give the same bytes wherever the C
// library's exp, log and cos agree: the random numbers come from a 64-bit
// Mersenne Twister and are turned into uniform and normal draws here, not by
// the standard library's distributions, whose results differ between
// implementations.
std::string GenerateDataFile(const GeneratorSettings& settings);

}  // namespace quarn::bench
