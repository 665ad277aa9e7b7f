#include "generated_data.h"

#include <cmath>
#include <random>

namespace quarn::bench {

DataSet GeneratedDichotomousData(std::int32_t cases, std::int32_t items, std::uint32_t seed) {
  DataSet data(cases, items + 1);
  std::mt19937 random(seed);
  std::normal_distribution<double> ability(0.0, 1.0);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (std::int32_t c = 1; c <= cases; ++c) {
    const double theta = ability(random);
    for (std::int32_t item = 1; item <= items; ++item) {
      const double difficulty = -2.0 + 4.0 * static_cast<double>(item - 1) / static_cast<double>(items);
      const double p_correct = 1.0 / (1.0 + std::exp(difficulty - theta));
      data.SetCell(c, item, unit(random) < p_correct ? 1.0f : 0.0f);
    }
    data.SetCell(c, items + 1, unit(random) < 1.0 / 3.0 ? 1.0f : 0.0f);
  }
  return data;
}

DataSet GeneratedPolytomousData(std::int32_t cases, std::int32_t items, std::int32_t top_category,
                                std::uint32_t seed) {
  DataSet data(cases, items + 1);
  std::mt19937 random(seed);
  std::normal_distribution<double> ability(0.0, 1.0);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (std::int32_t c = 1; c <= cases; ++c) {
    const double theta = ability(random);
    for (std::int32_t item = 1; item <= items; ++item) {
      const double difficulty = -1.0 + 2.0 * static_cast<double>(item - 1) / static_cast<double>(items);
      std::int32_t score = 0;
      for (std::int32_t step = 1; step <= top_category; ++step) {
        const double threshold = difficulty + (static_cast<double>(step) - 0.5 * (top_category + 1)) * 0.6;
        if (unit(random) < 1.0 / (1.0 + std::exp(threshold - theta))) ++score;
      }
      data.SetCell(c, item, static_cast<float>(score));
    }
    data.SetCell(c, items + 1, unit(random) < 1.0 / 3.0 ? 1.0f : 0.0f);
  }
  return data;
}

}  // namespace quarn::bench
