#include "generator/data_generator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace quarn::bench {

namespace {

// Uniform and normal draws from the raw 64-bit engine, portable bit for bit.
class Draws {
public:
  explicit Draws(std::uint64_t seed) : engine_(seed) {}
  double Uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  // Box-Muller; 1 - u keeps the logarithm's argument above 0.
  double Normal() {
    const double radius = std::sqrt(-2.0 * std::log(1.0 - Uniform()));
    return radius * std::cos(2.0 * std::numbers::pi * Uniform());
  }

private:
  std::mt19937_64 engine_;
};

// Item difficulties spread evenly from -2 to 2 over the items.
double Difficulty(std::int32_t item, std::int32_t items) {
  if (items <= 1) return 0.0;
  return -2.0 + 4.0 * static_cast<double>(item - 1) / static_cast<double>(items - 1);
}

// A Rasch response: 1 with probability 1 / (1 + exp(b - theta)).
std::int32_t DichotomousResponse(double theta, double difficulty, Draws& draws) {
  const double p_correct = 1.0 / (1.0 + std::exp(difficulty - theta));
  return draws.Uniform() < p_correct ? 1 : 0;
}

// A partial credit response 0..categories - 1 with step difficulties spread
// 0.8 logits apart around the item's difficulty.
std::int32_t PolytomousResponse(double theta, double difficulty, std::int32_t categories, Draws& draws) {
  std::vector<double> weight(static_cast<std::size_t>(categories), 0.0);
  double exponent = 0.0;
  double total = 0.0;
  for (std::int32_t k = 0; k < categories; ++k) {
    if (k > 0) {
      const double step = difficulty + 0.8 * (static_cast<double>(k) - static_cast<double>(categories) / 2.0);
      exponent += theta - step;
    }
    weight[static_cast<std::size_t>(k)] = std::exp(exponent);
    total += weight[static_cast<std::size_t>(k)];
  }
  double u = draws.Uniform() * total;
  for (std::int32_t k = 0; k < categories; ++k) {
    u -= weight[static_cast<std::size_t>(k)];
    if (u < 0.0) return k;
  }
  return categories - 1;
}

const char* LineEndText(LineEnd line_end) {
  switch (line_end) {
    case LineEnd::Cr: return "\r";
    case LineEnd::Lf: return "\n";
    case LineEnd::CrLf: break;
  }
  return "\r\n";
}

}  // namespace

std::string GenerateDataFile(const GeneratorSettings& settings) {
  Draws draws(settings.seed);
  std::vector<bool> has_dif(static_cast<std::size_t>(settings.items) + 1, false);
  for (const std::int32_t item : settings.dif_items) {
    if (item >= 1 && item <= settings.items) has_dif[static_cast<std::size_t>(item)] = true;
  }
  const std::string line_end = LineEndText(settings.line_end);
  std::string file;
  file.reserve(static_cast<std::size_t>(settings.cases) * static_cast<std::size_t>(settings.items + 2) * 2);
  for (std::int32_t c = 0; c < settings.cases; ++c) {
    const bool focal = draws.Uniform() < settings.focal_share;
    const double theta = draws.Normal() + (focal ? settings.focal_impact : 0.0);
    for (std::int32_t item = 1; item <= settings.items; ++item) {
      double difficulty = Difficulty(item, settings.items);
      if (focal && has_dif[static_cast<std::size_t>(item)]) difficulty += settings.dif_size;
      const std::int32_t response = settings.kind == ItemKind::Dichotomous
                                        ? DichotomousResponse(theta, difficulty, draws)
                                        : PolytomousResponse(theta, difficulty, settings.categories, draws);
      if (draws.Uniform() < settings.missing_rate) {
        file += '.';
      } else {
        file += std::to_string(response);
      }
      file += settings.delimiter;
    }
    file += focal ? '1' : '0';
    file += settings.delimiter;
    const double levels = static_cast<double>(settings.external_levels);
    const double scaled = std::round(levels / 2.0 + theta * levels / 6.0);
    file += std::to_string(static_cast<std::int32_t>(std::clamp(scaled, 0.0, levels)));
    file += line_end;
  }
  return file;
}

}  // namespace quarn::bench
