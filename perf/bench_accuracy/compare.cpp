// Measures three workloads of about 10 ns, 1 us and 100 us per iteration with BenchTimer and with
// Google Benchmark in the same process, and prints both medians and their relative difference.
// Google Benchmark's figure is the median of 20 repetitions of at least 50 ms each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_timer.h"

namespace {

// Dependent multiply-xorshift steps: each step waits for the previous one, so the time per step
// is the latency of the chain and neither compiler nor processor can shorten it.
std::uint64_t chain(std::uint64_t x, std::uint64_t steps) {
  for (std::uint64_t i = 0; i < steps; ++i) {
    x ^= x >> 31;
    x *= 0x9e3779b97f4a7c15u;
  }
  return x;
}

double ns_per_step() {
  constexpr std::uint64_t steps = 20'000'000;
  const auto start = std::chrono::steady_clock::now();
  bench::black_box(chain(bench::black_box(std::uint64_t{1}), bench::black_box(steps)));
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  return took.count() / steps;
}

struct Workload {
  const char* name;
  double target_ns;
  std::uint64_t steps = 0;
};

// Keeps the median of Google Benchmark's repetitions and prints nothing.
class MedianReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        median_ns = run.GetAdjustedRealTime();
      }
    }
  }
  double median_ns = NAN;
};

// Each iteration continues the chain of the previous one, so iterations cannot overlap and the
// time per iteration is the chain's latency, as in a real dependent computation.
double ours(const Workload& workload) {
  bench::BenchTimer timer(bench::BenchMode::Automatic);
  std::uint64_t x = 1;
  timer.iter([&] { x = chain(x, bench::black_box(workload.steps)); });
  bench::black_box(x);
  return timer.summary()->median;
}

double google(const Workload& workload) {
  benchmark::RegisterBenchmark(workload.name,
                               [&workload](benchmark::State& state) {
                                 std::uint64_t x = 1;
                                 for (auto _ : state) {
                                   x = chain(x, bench::black_box(workload.steps));
                                 }
                                 bench::black_box(x);
                               })
      ->Repetitions(20)
      ->MinTime(0.05)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kNanosecond);
  MedianReporter reporter;
  // Registered names carry the settings, as in "10ns/min_time:0.050".
  benchmark::RunSpecifiedBenchmarks(&reporter, std::string("^") + workload.name + "(/|$)");
  benchmark::ClearRegisteredBenchmarks();
  return reporter.median_ns;
}

// The machine's speed drifts over seconds; alternating the two tools and taking the median of
// each one's rounds keeps that drift out of the difference. The range shows each tool's spread.
constexpr int rounds = 5;

struct Rounds {
  std::vector<double> medians;

  void add(double median) { medians.push_back(median); }
  double median() {
    std::sort(medians.begin(), medians.end());
    return medians[medians.size() / 2];
  }
  double range_pct() { return (medians.back() - medians.front()) / median() * 100; }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const double step_ns = ns_per_step();
  Workload workloads[] = {{"10ns", 10}, {"1us", 1'000}, {"100us", 100'000}};
  std::printf("median ns/iter, median of %d alternating rounds (range across rounds)\n", rounds);
  std::printf("%-8s %24s %24s %11s\n", "workload", "BenchTimer", "Google Benchmark", "difference");
  bool all_within = true;
  for (Workload& workload : workloads) {
    workload.steps = static_cast<std::uint64_t>(std::llround(workload.target_ns / step_ns));
    Rounds mine;
    Rounds theirs;
    for (int round = 0; round < rounds; ++round) {
      mine.add(ours(workload));
      theirs.add(google(workload));
    }
    const double difference = (mine.median() - theirs.median()) / theirs.median() * 100;
    all_within = all_within && std::fabs(difference) <= 5;
    std::printf("%-8s %14.2f (%5.1f%%)  %14.2f (%5.1f%%)  %+9.2f%%\n", workload.name, mine.median(),
                mine.range_pct(), theirs.median(), theirs.range_pct(), difference);
  }
  std::printf("%s\n", all_within ? "all within 5%" : "NOT all within 5%");
  benchmark::Shutdown();
}
