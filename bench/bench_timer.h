// The context a benchmark function receives, and the result derived from it after the call.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace bench {

// Statistics of a non-empty list of samples in nanoseconds per iteration.
struct SampleSummary {
  double sum = 0;
  double min = 0;
  double max = 0;
  double mean = 0;
  double median = 0;
  double var = 0;
  double std_dev = 0;
  double std_dev_pct = 0;
  double median_abs_dev = 0;
  double median_abs_dev_pct = 0;
  std::array<double, 3> quartiles{};
  double iqr = 0;
};

// A measured benchmark: its statistics and its throughput in MB/s (0 for none).
struct BenchResult {
  SampleSummary summary;
  std::size_t mib_per_second = 0;
};

enum class BenchMode {
  Automatic,        // measured in benchmark mode
  SingleIteration,  // run once as an ordinary test
};

// How iter measures in Automatic mode. A sample is one batch of back-to-back iterations, timed as
// a whole; the batch size doubles until one batch lasts min_sample_time, so that the clock's
// resolution and the cost of reading it vanish against the batch. Then batches of that size are
// taken until there are sample_count samples. time_budget bounds the time spent in the measured
// code: no batch starts that the previous one predicts to end beyond it. The first batch always
// runs, so the code runs at least once however slow it is.
struct MeasuringPlan {
  std::chrono::nanoseconds min_sample_time = std::chrono::milliseconds(1);
  std::size_t sample_count = 50;
  std::chrono::nanoseconds time_budget = std::chrono::seconds(1);
};

class BatchRef;

class BenchTimer {
 public:
  explicit BenchTimer(BenchMode mode, MeasuringPlan plan = {}) : mode_(mode), plan_(plan) {}

  BenchMode mode() const { return mode_; }
  const std::optional<SampleSummary>& summary() const { return summary_; }

  // Measures f, which takes no arguments. A result that f returns is kept alive, so the work
  // that produces it is measured. In SingleIteration mode f runs once and nothing is measured.
  // In Automatic mode the samples follow the plan; those beyond the 5th and 95th percentiles are
  // clamped to them (winsorized) so that an interrupted batch cannot dominate mean and spread.
  template <typename F>
  void iter(F&& f);

  // Bytes processed by one iteration of the measured code, for a throughput figure.
  std::uint64_t bytes = 0;

 private:
  void measure(BatchRef run_batch);

  BenchMode mode_;
  MeasuringPlan plan_;
  std::optional<SampleSummary> summary_;
};

// Returns value unchanged, while the compiler must assume that it was read and may have been
// changed. Wrap inputs to keep the measured code from being folded into a constant, and results
// to keep it from being removed. Pass large objects by pointer.
template <typename T>
T black_box(T value);

SampleSummary summarize(std::span<const double> samples);
BenchResult bench_result(const BenchTimer& timer);
// MB/s for bytes per iteration at median_ns per iteration; below 1 ns an iteration counts as 1 ns.
std::size_t throughput(std::uint64_t bytes, double median_ns);
// The text printed after "bench: ", such as "      1,234 ns/iter (+/- 100)".
std::string format_bench_result(const BenchResult& result);
std::string group_thousands(std::uint64_t n);

// A non-owning reference to a callable that runs the measured code a number of times back to
// back and returns how long that took.
class BatchRef {
 public:
  template <typename Batch>
  explicit BatchRef(Batch& batch)
      : batch_(&batch), call_([](void* object, std::uint64_t iterations) {
          return (*static_cast<Batch*>(object))(iterations);
        }) {}

  std::chrono::nanoseconds operator()(std::uint64_t iterations) const {
    return call_(batch_, iterations);
  }

 private:
  void* batch_;
  std::chrono::nanoseconds (*call_)(void*, std::uint64_t);
};

// Runs batches as the plan says and returns one sample per batch in nanoseconds per iteration,
// at least one and as they were measured.
std::vector<double> take_samples(const MeasuringPlan& plan, BatchRef run_batch);

namespace detail {

template <typename T>
inline void keep(const T& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}

}  // namespace detail

template <typename T>
T black_box(T value) {
  // A register operand is cheapest, but only fits small trivially copyable values.
  if constexpr (std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(void*)) {
    asm volatile("" : "+m,r"(value) : : "memory");
  } else {
    asm volatile("" : "+m"(value) : : "memory");
  }
  return value;
}

template <typename F>
void BenchTimer::iter(F&& f) {
  if (mode_ == BenchMode::SingleIteration) {
    std::invoke(f);
    return;
  }
  // No clock read and no allocation inside the loop: the batch is timed as a whole.
  auto batch = [&f](std::uint64_t iterations) {
    const auto start = std::chrono::steady_clock::now();
    for (std::uint64_t i = 0; i < iterations; ++i) {
      if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
        std::invoke(f);
      } else {
        detail::keep(std::invoke(f));
      }
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                start);
  };
  measure(BatchRef(batch));
}

}  // namespace bench
