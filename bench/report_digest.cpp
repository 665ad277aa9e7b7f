#include "report_digest.h"

#include <cstdio>

namespace quarn::bench {

std::uint64_t ReportDigest(std::string_view report) {
  constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
  constexpr std::uint64_t kPrime = 1099511628211ull;
  std::uint64_t hash = kOffsetBasis;
  for (const char byte : report) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= kPrime;
  }
  return hash;
}

bool CheckReportDigest(benchmark::State& state, std::string_view report, std::uint64_t expected) {
  const std::uint64_t digest = ReportDigest(report);
  if (digest == expected) return true;
  char text[96];
  std::snprintf(text, sizeof text, "report digest 0x%016llx, expected 0x%016llx",
                static_cast<unsigned long long>(digest), static_cast<unsigned long long>(expected));
  state.SkipWithError(text);
  return false;
}

}  // namespace quarn::bench
