#include "bench/bench_timer.h"

#include <algorithm>
#include <string>

#include "bench/stats.h"
#include "report/text/number_format.h"

namespace bench {
namespace {

// A batch that still takes no measurable time at this size runs code the compiler removed;
// doubling further would only overflow.
constexpr std::uint64_t max_batch_iterations = std::uint64_t{1} << 40;

// Share of samples clamped at each end before summarizing.
constexpr double winsorized_pct = 5.0;

}  // namespace

std::vector<double> take_samples(const MeasuringPlan& plan, BatchRef run_batch) {
  std::vector<double> samples;
  samples.reserve(std::max<std::size_t>(plan.sample_count, 1));
  std::uint64_t iterations = 1;
  std::chrono::nanoseconds elapsed = run_batch(iterations);
  std::chrono::nanoseconds spent = elapsed;
  // The next batch is predicted to take twice as long; the doubling doubles as warm-up.
  while (elapsed < plan.min_sample_time && iterations < max_batch_iterations &&
         spent + 2 * elapsed <= plan.time_budget) {
    iterations *= 2;
    elapsed = run_batch(iterations);
    spent += elapsed;
  }
  const auto per_iteration = [&iterations](std::chrono::nanoseconds batch) {
    return static_cast<double>(batch.count()) / static_cast<double>(iterations);
  };
  // The last sizing batch already has the final size, so it is the first sample.
  samples.push_back(per_iteration(elapsed));
  while (samples.size() < plan.sample_count && spent + elapsed <= plan.time_budget) {
    elapsed = run_batch(iterations);
    spent += elapsed;
    samples.push_back(per_iteration(elapsed));
  }
  return samples;
}

void BenchTimer::measure(BatchRef run_batch) {
  std::vector<double> samples = take_samples(plan_, run_batch);
  winsorize(samples, winsorized_pct);
  summary_ = summarize(samples);
}

BenchResult bench_result(const BenchTimer& timer) {
  if (!timer.summary()) {
    const double never_iterated[] = {0.0};
    return {summarize(never_iterated), 0};
  }
  return {*timer.summary(), throughput(timer.bytes, timer.summary()->median)};
}

std::size_t throughput(std::uint64_t bytes, double median_ns) {
  const std::uint64_t ns_per_iter =
      std::max<std::uint64_t>(report::text::truncate_to_u64(median_ns), 1);
  // Unsigned arithmetic: the product wraps modulo 2^64.
  return bytes * 1000 / ns_per_iter;
}

std::string format_bench_result(const BenchResult& result) {
  const SampleSummary& summary = result.summary;
  const std::string median = group_thousands(report::text::truncate_to_u64(summary.median));
  std::string text;
  if (median.size() < 11) {
    text.assign(11 - median.size(), ' ');
  }
  text += median;
  text += " ns/iter (+/- ";
  text += group_thousands(report::text::truncate_to_u64(summary.max - summary.min));
  text += ")";
  if (result.mib_per_second != 0) {
    text += " = ";
    text += std::to_string(result.mib_per_second);
    text += " MB/s";
  }
  return text;
}

std::string group_thousands(std::uint64_t n) {
  constexpr std::uint64_t powers[] = {1'000'000'000, 1'000'000, 1'000, 1};
  std::string text;
  for (std::uint64_t power : powers) {
    if (power == 1 || !text.empty() || n >= power) {
      const std::string group = std::to_string(n / power);
      if (!text.empty() && group.size() < 3) {
        text.append(3 - group.size(), '0');
      }
      text += group;
      if (power != 1) {
        text += ',';
      }
    }
    n %= power;
  }
  return text;
}

}  // namespace bench
