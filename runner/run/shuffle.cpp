#include <cstdint>
#include <utility>
#include <vector>

#include "runner/run/selection.h"
#include "runner/run/siphash.h"

namespace runner::run {

namespace {

// Fixes the permutation to the selection, so that one seed gives different orders for
// different filters while repeating exactly for the same ones.
std::uint64_t names_hash(const std::vector<NumberedTest>& tests) {
  SipHasher13 hasher;
  hasher.write_le64(tests.size());
  for (const auto& [number, record] : tests) {
    hasher.write_le64(2);
    hasher.write(record->desc.name);
    hasher.write_byte(0xff);
    hasher.write_le64(record->desc.align_name ? 1 : 0);
  }
  return hasher.finish();
}

}  // namespace

void shuffle_order(std::uint64_t seed, std::vector<NumberedTest>& tests) {
  const std::uint64_t names = names_hash(tests);
  std::uint64_t state = seed;
  const std::size_t n = tests.size();
  for (std::size_t i = 0; i < n; ++i) {
    SipHasher13 step;
    step.write_le64(state);
    step.write_le64(names);
    state = step.finish();
    const std::size_t j = i + static_cast<std::size_t>(state % (n - i));
    if (j != i) {
      std::swap(tests[i], tests[j]);
    }
  }
}

}  // namespace runner::run
