// A span of time as whole seconds plus nanoseconds, the unit of every time the runner reports.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>

namespace runner::data {

struct Duration {
  std::uint64_t secs = 0;
  std::uint32_t nanos = 0;  // 0 to 999,999,999

  friend constexpr auto operator<=>(const Duration&, const Duration&) = default;

  static constexpr Duration from_millis(std::uint64_t ms) {
    return {ms / 1000, static_cast<std::uint32_t>((ms % 1000) * 1'000'000)};
  }
  static constexpr Duration from_nanos(std::uint64_t ns) {
    return {ns / 1'000'000'000, static_cast<std::uint32_t>(ns % 1'000'000'000)};
  }
  // Steady-clock difference; a negative span counts as zero.
  static Duration between(std::chrono::steady_clock::time_point start,
                          std::chrono::steady_clock::time_point end) {
    if (end <= start)
      return {};
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
    return from_nanos(static_cast<std::uint64_t>(ns));
  }

  double as_secs_f64() const { return static_cast<double>(secs) + nanos / 1e9; }
};

}  // namespace runner::data
