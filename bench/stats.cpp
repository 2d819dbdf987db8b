/*
 * Turns a list of samples into summary statistics, with helpers that sum, sort and clamp. The
 * order-based figures share one path: sorted_copy sorts a private copy by total_order_key, and
 * interpolate reads between neighbouring ranks, so the caller's order is kept. BenchTimer::measure
 * first lets winsorize clamp the samples in place, then summarize derives its figures from the
 * clamped values. Empty input ends in refuse for percentile, winsorize and summarize, while
 * exact_sum returns 0 for it.
 */
#include "bench/stats.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "bench/bench_timer.h"
#include "report/failure/assertions.h"
#include "report/failure/failure.h"

namespace bench {
namespace {

[[noreturn]] void refuse(std::string_view message, report::failure::SourceLocation where) {
  report::failure::raise_failure(message, where);
}

// Flipping the magnitude bits of negative values makes the bit patterns, read as signed
// integers, follow the total order of doubles.
std::int64_t total_order_key(double x) {
  // The arithmetic shift by 63 gives all ones for a negative value and zero otherwise; the
  // unsigned shift by 1 then clears the top bit of that mask, so the sign survives. -0.0 gets the
  // key -1 and +0.0 the key 0.
  const auto bits = std::bit_cast<std::int64_t>(x);
  return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
}

std::vector<double> sorted_copy(std::span<const double> samples) {
  std::vector<double> sorted(samples.begin(), samples.end());
  sort_total_order(sorted);
  return sorted;
}

// Linear interpolation at fraction (0 <= fraction < 1) of a sorted list of two or more.
double interpolate(std::span<const double> sorted, double fraction) {
  // Four samples at 0.25 give rank 0.75, three quarters of the way from sorted[0] to sorted[1]. A
  // fraction of 1 would make l + 1 run past the end.
  const double rank = fraction * static_cast<double>(sorted.size() - 1);
  const double lower = std::floor(rank);
  const auto l = static_cast<std::size_t>(lower);
  return sorted[l] + (sorted[l + 1] - sorted[l]) * (rank - lower);
}

double percentile_of_sorted(std::span<const double> sorted, double pct) {
  if (sorted.size() == 1) {
    return sorted[0];
  }
  if (sorted.empty()) {
    refuse("assertion failed: samples must not be empty", TR_DETAIL_HERE());
  }
  // The negated comparison also refuses a pct that is not a number.
  if (!(pct >= 0) || pct > 100) {
    refuse("assertion failed: percentile must be between 0 and 100", TR_DETAIL_HERE());
  }
  if (pct == 100) {
    return sorted.back();
  }
  return interpolate(sorted, pct / 100);
}

// Of a non-empty list.
std::array<double, 3> quartiles(std::span<const double> samples) {
  const std::vector<double> sorted = sorted_copy(samples);
  if (sorted.size() == 1) {
    return {sorted[0], sorted[0], sorted[0]};
  }
  return {interpolate(sorted, 0.25), interpolate(sorted, 0.5), interpolate(sorted, 0.75)};
}

}  // namespace

// Adds each value to the partials in turn and keeps the rounding error of each addition as a
// partial of its own. For 1e16, 1, -1e16 the partials end as 1 and 0, so the sum is 1, where plain
// addition gives 0.
double exact_sum(std::span<const double> values) {
  std::vector<double> partials;
  for (double x : values) {
    std::size_t kept = 0;
    for (double y : partials) {
      const bool x_larger = std::abs(x) >= std::abs(y);
      const double hi = x_larger ? x : y;
      const double lo_in = x_larger ? y : x;
      const double hi_sum = hi + lo_in;
      // Gives the exact rounding error provided that hi has the larger magnitude, hence the swap
      // above.
      const double lo = lo_in - (hi_sum - hi);
      if (lo != 0) {
        // kept cannot overtake the element being read, so the list is rewritten in place.
        partials[kept++] = lo;
      }
      x = hi_sum;
    }
    partials.resize(kept);
    partials.push_back(x);
  }
  double sum = 0.0;
  for (double partial : partials) {
    sum += partial;
  }
  return sum;
}

void sort_total_order(std::span<double> values) {
  std::sort(values.begin(), values.end(),
            [](double a, double b) { return total_order_key(a) < total_order_key(b); });
}

double percentile(std::span<const double> samples, double pct) {
  return percentile_of_sorted(sorted_copy(samples), pct);
}

void winsorize(std::span<double> samples, double pct) {
  const std::vector<double> sorted = sorted_copy(samples);
  // Both bounds are fixed before the first sample changes. For the samples 0 to 20 and pct 5 they
  // are 1 and 19.
  const double lo = percentile_of_sorted(sorted, pct);
  const double hi = percentile_of_sorted(sorted, 100 - pct);
  for (double& x : samples) {
    if (x < lo) {
      x = lo;
    } else if (x > hi) {
      x = hi;
    }
  }
}

SampleSummary summarize(std::span<const double> samples) {
  if (samples.empty()) {
    refuse("assertion failed: samples must not be empty", TR_DETAIL_HERE());
  }
  SampleSummary s;
  s.sum = exact_sum(samples);
  s.min = samples[0];
  s.max = samples[0];
  for (double x : samples) {
    s.min = std::fmin(s.min, x);
    s.max = std::fmax(s.max, x);
  }
  const auto count = static_cast<double>(samples.size());
  s.mean = s.sum / count;
  s.median = percentile(samples, 50);
  // A single sample leaves var at 0; count - 1 would be a zero divisor.
  if (samples.size() >= 2) {
    double squares = 0;
    for (double x : samples) {
      const double d = x - s.mean;
      squares += d * d;
    }
    s.var = squares / (count - 1);
  }
  s.std_dev = std::sqrt(s.var);
  s.std_dev_pct = s.std_dev / s.mean * 100;
  std::vector<double> deviations;
  deviations.reserve(samples.size());
  for (double x : samples) {
    deviations.push_back(std::abs(s.median - x));
  }
  // The factor makes the deviation estimate the standard deviation of normal samples.
  s.median_abs_dev = percentile(deviations, 50) * 1.4826;
  s.median_abs_dev_pct = s.median_abs_dev / s.median * 100;
  s.quartiles = quartiles(samples);
  s.iqr = s.quartiles[2] - s.quartiles[0];
  return s;
}

}  // namespace bench
