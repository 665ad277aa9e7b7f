#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>

namespace quarn::bench {

// The 64-bit FNV-1a hash of a report's bytes.
std::uint64_t ReportDigest(std::string_view report);

// Fails the benchmark, naming both digests, and returns false when the
// report is not the one recorded. The expected digests were recorded from this program's reports
// on the generated data; the same reports of smaller runs of the generator
// agree byte for byte with tools/reference/reference.py. A changed digest
// means a changed report, which must be explained before the digest is.
bool CheckReportDigest(benchmark::State& state, std::string_view report, std::uint64_t expected);

}  // namespace quarn::bench
