/*
 * Checks the benchmark statistics and the timer built on them, from number formatting up to the
 * finished result. Pure functions are driven by tables of inputs with exact expected values,
 * including NaN, infinities and saturating or wrapping integers. The sampling loop is tested
 * against a fake batch that reports a computed duration instead of waiting, so batch sizes and
 * time spent are deterministic. The last tests run the real timer, some with real sleeps, and
 * therefore assert bounds on durations rather than exact values.
 */
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_timer.h"
#include "bench/stats.h"
#include "report/failure/failure.h"

namespace bench {
namespace {

using std::chrono::nanoseconds;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();

// Runs fn with a silent failure hook and returns the message of the failure it raised, if any.
template <typename F>
std::optional<std::string> raised_message(F&& fn) {
  // Setting a hook hands back the one it replaces, which is kept so that it can be reinstated
  // below and later tests report failures as before.
  const report::failure::FailureHook previous =
      report::failure::set_failure_hook([](const report::failure::RaisedFailure&) {});
  // Stays empty when fn returns normally, so comparing the result with an expected message also
  // fails if nothing was raised.
  std::optional<std::string> message;
  try {
    fn();
  } catch (const report::failure::Failure& failure) {
    // The text is copied into an owning string because the failure object ends with this handler.
    message = std::string(report::failure::payload_text(failure.payload()).value_or("<not text>"));
  }
  report::failure::set_failure_hook(previous);
  return message;
}

// Fills the three fields the expected texts depend on: the median is printed, and max - min gives
// the spread. The rest keep their defaults.
SampleSummary summary_of(double median, double min, double max) {
  SampleSummary summary;
  summary.median = median;
  summary.min = min;
  summary.max = max;
  return summary;
}

// At most three commas are written, so whatever lies above the billions stays one ungrouped
// number: 1234567890123 becomes 1234,567,890,123, not 1,234,567,890,123.
TEST(GroupThousands, GroupsOfThreeBelowTheBillionsGroup) {
  const struct {
    std::uint64_t n;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {1001, "1,001"},
      {1234567, "1,234,567"},
      {1000000000, "1,000,000,000"},
      {1234567890123, "1234,567,890,123"},
      {u64_max, "18446744073,709,551,615"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(group_thousands(c.n), c.text) << c.n;
  }
}

// The median is cut to a whole number and padded to 11 characters; longer text such as
// 1000,000,000,000 is not shortened. The spread is max - min, cut the same way: 0.9 - 0.1 gives 0
// and 2 - (-1) gives 3. NaN and negative values print as 0, and 1e30 saturates at the largest
// 64-bit value.
TEST(FormatBenchResult, RightAlignsTruncatedMedianAndAppendsThroughputOnlyWhenNonZero) {
  const struct {
    SampleSummary summary;
    std::size_t throughput;
    const char* text;
  } cases[] = {
      {summary_of(1234.5, 1000, 1100), 0, "      1,234 ns/iter (+/- 100)"},
      {summary_of(1234.5, 1000, 1100), 812, "      1,234 ns/iter (+/- 100) = 812 MB/s"},
      {summary_of(999999.7, 999999.7, 999999.7), 0, "    999,999 ns/iter (+/- 0)"},
      {summary_of(0.4, 0.1, 0.9), 0, "          0 ns/iter (+/- 0)"},
      {summary_of(1e12, 1e12, 1e12), 0, "1000,000,000,000 ns/iter (+/- 0)"},
      {summary_of(nan, nan, nan), 0, "          0 ns/iter (+/- 0)"},
      {summary_of(-3.5, -1, 2), 0, "          0 ns/iter (+/- 3)"},
      {summary_of(1e30, 0, 1e30), 0,
       "18446744073,709,551,615 ns/iter (+/- 18446744073,709,551,615)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_bench_result({c.summary, c.throughput}), c.text);
  }
}

// The result is bytes x 1000 divided by the whole part of the median: 100 bytes at 250.9 ns give
// 100000 / 250 = 400. NaN truncates to 0 and so also divides by 1. For u64_max the product wraps
// to 2^64 - 1000, which equals u64_max - 999.
TEST(Throughput, DividesWrappedProductByTruncatedMedianOfAtLeastOne) {
  const struct {
    std::uint64_t bytes;
    double median;
    std::size_t mb_per_s;
  } cases[] = {
      {5, 0.4, 5000},  // below 1 ns the divisor is 1
      {7, nan, 7000},
      {100, 250.9, 400},
      {1, 1000, 1},
      {1, 1001, 0},
      {u64_max, 1, u64_max - 999},  // bytes x 1000 wraps modulo 2^64
      {0, 10, 0},
      {1000, 1e30, 0},  // a median beyond the range divides by the largest value
  };
  for (const auto& c : cases) {
    EXPECT_EQ(throughput(c.bytes, c.median), c.mb_per_s) << c.bytes << " " << c.median;
  }
}

// Compares bit patterns rather than values, because NaN never equals itself and summaries of a
// zero sample hold NaN percentages. It is also stricter than ==, since 0.0 and -0.0 differ.
void expect_same_summary(const SampleSummary& a, const SampleSummary& b) {
  const double fields_a[] = {a.sum,
                             a.min,
                             a.max,
                             a.mean,
                             a.median,
                             a.var,
                             a.std_dev,
                             a.std_dev_pct,
                             a.median_abs_dev,
                             a.median_abs_dev_pct,
                             a.quartiles[0],
                             a.quartiles[1],
                             a.quartiles[2],
                             a.iqr};
  // Must list the fields in the same order as fields_a: they are paired by index, and the failure
  // message names just that index.
  const double fields_b[] = {b.sum,
                             b.min,
                             b.max,
                             b.mean,
                             b.median,
                             b.var,
                             b.std_dev,
                             b.std_dev_pct,
                             b.median_abs_dev,
                             b.median_abs_dev_pct,
                             b.quartiles[0],
                             b.quartiles[1],
                             b.quartiles[2],
                             b.iqr};
  for (std::size_t i = 0; i < std::size(fields_a); ++i) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(fields_a[i]), std::bit_cast<std::uint64_t>(fields_b[i]))
        << "field " << i << ": " << fields_a[i] << " vs " << fields_b[i];
  }
}

// The variance divides by n - 1: deviations of 1 and -1 from the mean 2 give (1 + 1) / 1 = 2. Both
// absolute deviations from the median are 1, so the scaled deviation is 1.4826 itself. The first
// quartile lies a quarter of the way from 1 to 3, at 1.5.
TEST(Summarize, TwoSamples) {
  const double samples[] = {3.0, 1.0};
  const SampleSummary s = summarize(samples);
  EXPECT_EQ(s.sum, 4);
  EXPECT_EQ(s.min, 1);
  EXPECT_EQ(s.max, 3);
  EXPECT_EQ(s.mean, 2);
  EXPECT_EQ(s.median, 2);
  EXPECT_EQ(s.var, 2);
  EXPECT_EQ(s.std_dev, std::sqrt(2.0));
  EXPECT_EQ(s.std_dev_pct, std::sqrt(2.0) / 2 * 100);
  EXPECT_EQ(s.median_abs_dev, 1.4826);
  EXPECT_EQ(s.median_abs_dev_pct, 1.4826 / 2 * 100);
  EXPECT_EQ(s.quartiles, (std::array<double, 3>{1.5, 2, 2.5}));
  EXPECT_EQ(s.iqr, 1);
}

// A lone sample has variance 0 instead of a division by n - 1 = 0. The percentages divide by a
// mean and a median of 0, and 0 / 0 is NaN.
TEST(Summarize, SingleZeroSampleHasNanPercentages) {
  const double samples[] = {0.0};
  const SampleSummary s = summarize(samples);
  for (double field : {s.sum, s.min, s.max, s.mean, s.median, s.var, s.std_dev, s.median_abs_dev,
                       s.quartiles[0], s.quartiles[1], s.quartiles[2], s.iqr}) {
    EXPECT_EQ(field, 0);
  }
  EXPECT_TRUE(std::isnan(s.std_dev_pct));
  EXPECT_TRUE(std::isnan(s.median_abs_dev_pct));
}

TEST(Summarize, SumIsExactWhereNaiveAdditionLosesPrecision) {
  // Plain left-to-right addition would lose the 1.0 beside 1e100 and end at 0.
  const double cancelling[] = {1e100, 1.0, -1e100};
  EXPECT_EQ(summarize(cancelling).sum, 1.0);
  EXPECT_EQ(summarize(cancelling).mean, 1.0 / 3);
  const std::vector<double> tenths(10, 0.1);
  EXPECT_EQ(exact_sum(tenths), 1.0);
  // Each 1e-16 is below half the spacing of doubles just above 1.0 (about 2.2e-16), so adding them
  // one by one would leave 1.0. Their total of 4e-16 rounds to two steps.
  const double small_after_large[] = {1.0, 1e-16, 1e-16, 1e-16, 1e-16};
  EXPECT_EQ(exact_sum(small_after_large), 1.0000000000000004);
  EXPECT_EQ(exact_sum({}), 0.0);
}

TEST(Summarize, MinAndMaxIgnoreNan) {
  const double samples[] = {nan, 2.0, -1.0, nan, 5.0};
  const SampleSummary s = summarize(samples);
  EXPECT_EQ(s.min, -1.0);
  EXPECT_EQ(s.max, 5.0);
}

TEST(Summarize, EmptyListIsRefused) {
  EXPECT_EQ(raised_message([] { summarize({}); }), "assertion failed: samples must not be empty");
}

TEST(SortTotalOrder, OrdersNanSignedZerosAndInfinities) {
  std::vector<double> values = {nan, 1.0, -0.0, inf, -nan, 0.0, -inf, -1.0};
  sort_total_order(values);
  // Expected order by bits: the NaN with its sign bit set comes first and the positive NaN last,
  // with -0.0 before 0.0. Comparing doubles could not check this, as the zeros compare equal and
  // NaN equals nothing.
  const std::vector<std::uint64_t> expected = {
      std::bit_cast<std::uint64_t>(-nan), std::bit_cast<std::uint64_t>(-inf),
      std::bit_cast<std::uint64_t>(-1.0), std::bit_cast<std::uint64_t>(-0.0),
      std::bit_cast<std::uint64_t>(0.0),  std::bit_cast<std::uint64_t>(1.0),
      std::bit_cast<std::uint64_t>(inf),  std::bit_cast<std::uint64_t>(nan),
  };
  std::vector<std::uint64_t> bits;
  for (double x : values) {
    bits.push_back(std::bit_cast<std::uint64_t>(x));
  }
  EXPECT_EQ(bits, expected);
}

// The rank is pct / 100 x (n - 1) in the sorted samples 1, 2, 3, 4. For 90 that is 2.7, which lies
// 0.7 of the way from 3 to 4, hence 3.7.
TEST(Percentile, InterpolatesOverSortedCopy) {
  const double samples[] = {4, 1, 3, 2};
  const struct {
    double pct;
    double value;
  } cases[] = {{0, 1}, {25, 1.75}, {50, 2.5}, {90, 3.7}, {100, 4}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(percentile(samples, c.pct), c.value) << c.pct;
  }
  // A single sample is returned before the percentage is checked.
  const double single[] = {7};
  EXPECT_EQ(percentile(single, 250), 7);
}

TEST(Percentile, RefusesEmptyListAndPercentageOutOfRange) {
  // Two samples are needed here, because a single one is returned without looking at the
  // percentage.
  const double samples[] = {1, 2};
  EXPECT_EQ(raised_message([] { percentile({}, 50); }),
            "assertion failed: samples must not be empty");
  // NaN belongs in this list because it fails every ordered comparison: a check for below 0 or
  // above 100 would let it through.
  for (double pct : {-0.5, 100.5, nan, inf}) {
    EXPECT_EQ(raised_message([&] { percentile(samples, pct); }),
              "assertion failed: percentile must be between 0 and 100")
        << pct;
  }
}

// With 21 samples the 5th and 95th percentiles fall on the whole ranks 1 and 19, so the limits are
// exactly 2 and 20. The 1 is raised to 2 and the outlier 1000 lowered to 20.
TEST(Winsorize, ClampsToFifthAndNinetyFifthPercentiles) {
  std::vector<double> samples;
  for (int i = 1; i <= 20; ++i) {
    samples.push_back(i);
  }
  samples.push_back(1000);
  winsorize(samples, 5);
  EXPECT_EQ(samples.front(), 2);
  EXPECT_EQ(samples[1], 2);
  EXPECT_EQ(samples[19], 20);
  EXPECT_EQ(samples.back(), 20);
}

// A batch whose duration is a fixed cost per iteration, recording the batch sizes asked for.
struct FakeBatch {
  explicit FakeBatch(nanoseconds cost) : per_iteration(cost) {}

  nanoseconds per_iteration;
  std::vector<std::uint64_t> sizes;
  nanoseconds spent{0};

  // Returns an exact multiple of the cost without waiting, so dividing by the iterations gives the
  // cost back. The tests read sizes and spent afterwards, which relies on BatchRef referring to
  // this object rather than a copy.
  nanoseconds operator()(std::uint64_t iterations) {
    sizes.push_back(iterations);
    const nanoseconds elapsed = per_iteration * static_cast<std::int64_t>(iterations);
    spent += elapsed;
    return elapsed;
  }
};

// 2^16 iterations take 0.655 ms and 2^17 take 1.311 ms, so sizing needs the 18 batches from 2^0 to
// 2^17. The other 49 samples reuse the final size.
TEST(TakeSamples, DoublesBatchUntilMinimumSampleTimeThenTakesSampleCount) {
  FakeBatch batch(nanoseconds(10));
  const std::vector<double> samples = take_samples(MeasuringPlan{}, BatchRef(batch));
  ASSERT_EQ(samples.size(), 50u);
  for (double sample : samples) {
    EXPECT_EQ(sample, 10.0);
  }
  // 2^17 iterations of 10 ns is the first size reaching 1 ms; the last sizing batch is sample 1.
  ASSERT_EQ(batch.sizes.size(), 18u + 49u);
  for (std::size_t i = 0; i < batch.sizes.size(); ++i) {
    EXPECT_EQ(batch.sizes[i], std::uint64_t{1} << std::min<std::size_t>(i, 17)) << i;
  }
}

// Three batches of 300 ms spend 900 ms, and a fourth would reach 1200 ms, as would a second batch
// of 600 ms.
TEST(TakeSamples, SlowCodeStaysWithinBudgetAndRunsAtLeastOnce) {
  const struct {
    nanoseconds per_iteration;
    std::size_t batches;
  } cases[] = {
      {std::chrono::milliseconds(300), 3},
      {std::chrono::milliseconds(600), 1},
      {std::chrono::seconds(2), 1},  // longer than the budget: runs once all the same
  };
  for (const auto& c : cases) {
    FakeBatch batch(c.per_iteration);
    const std::vector<double> samples = take_samples(MeasuringPlan{}, BatchRef(batch));
    EXPECT_EQ(batch.sizes, std::vector<std::uint64_t>(c.batches, 1)) << c.per_iteration.count();
    EXPECT_EQ(samples.size(), c.batches);
    EXPECT_EQ(samples.front(), static_cast<double>(c.per_iteration.count()));
    // The larger of the two is the limit because the first iteration runs even when it alone
    // exceeds the budget.
    EXPECT_LE(batch.spent, std::max(MeasuringPlan{}.time_budget, c.per_iteration));
  }
}

// At 1 µs per iteration, a 1 s batch would need 2^20 iterations. Doubling from 1 to 4096 already
// spends 8.191 ms, so a batch of 8192 would overrun the 10 ms budget.
TEST(TakeSamples, BudgetCutsSizingShort) {
  FakeBatch batch(nanoseconds(1000));
  MeasuringPlan plan;
  plan.min_sample_time = std::chrono::seconds(1);
  plan.time_budget = std::chrono::milliseconds(10);
  const std::vector<double> samples = take_samples(plan, BatchRef(batch));
  EXPECT_LE(batch.spent, plan.time_budget);
  EXPECT_GE(samples.size(), 1u);
  EXPECT_EQ(samples.front(), 1000.0);
}

// A duration of zero reaches neither the minimum sample time nor the budget, so the doubling needs
// its own stop, at 2^40 iterations.
TEST(TakeSamples, CodeThatTakesNoTimeStillEnds) {
  FakeBatch batch(nanoseconds(0));
  const std::vector<double> samples = take_samples(MeasuringPlan{}, BatchRef(batch));
  EXPECT_EQ(samples, std::vector<double>(50, 0.0));
  EXPECT_EQ(batch.sizes.back(), std::uint64_t{1} << 40);
}

TEST(BenchTimer, SingleIterationRunsOnceAndMeasuresNothing) {
  BenchTimer timer(BenchMode::SingleIteration);
  int runs = 0;
  timer.iter([&] { ++runs; });
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(timer.summary().has_value());
}

TEST(BenchTimer, AutomaticSetsSummaryOfNanosecondsPerIteration) {
  BenchTimer timer(BenchMode::Automatic);
  std::uint64_t runs = 0;
  const auto start = std::chrono::steady_clock::now();
  timer.iter([&] {
    ++runs;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    return runs;
  });
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(timer.summary().has_value());
  EXPECT_GE(runs, 50u);
  // sleep_for waits at least 200 µs, which makes the lower bound firm; the upper one leaves
  // tenfold room for late wake-ups.
  EXPECT_GE(timer.summary()->median, 200'000);
  EXPECT_LT(timer.summary()->median, 2'000'000);
  EXPECT_LE(timer.summary()->min, timer.summary()->median);
  EXPECT_LT(took, std::chrono::seconds(1));
}

TEST(BenchTimer, AutomaticReturnsWithinBudgetForSlowCode) {
  BenchTimer timer(BenchMode::Automatic);
  int runs = 0;
  const auto start = std::chrono::steady_clock::now();
  timer.iter([&] {
    ++runs;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  });
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(timer.summary().has_value());
  // Real sleeps can overrun, so how many fit in the budget varies and just one run is required.
  EXPECT_GE(runs, 1);
  EXPECT_GE(timer.summary()->median, 300e6);
  EXPECT_LT(took, std::chrono::milliseconds(1300));
}

// The zero throughput is not what the formula gives: a median of 0 would divide by 1 and yield 100
// x 1000 = 100000.
TEST(BenchResult, NeverIteratedGivesSummaryOfZeroSampleAndNoThroughput) {
  BenchTimer timer(BenchMode::Automatic);
  timer.bytes = 100;
  const BenchResult result = bench_result(timer);
  const double zero[] = {0.0};
  expect_same_summary(result.summary, summarize(zero));
  EXPECT_EQ(result.mib_per_second, 0u);
}

TEST(BenchResult, CarriesMeasuredSummaryAndItsThroughput) {
  MeasuringPlan plan;
  // A short budget keeps the test quick, since it needs a measured summary but not an accurate
  // one.
  plan.time_budget = std::chrono::milliseconds(20);
  BenchTimer timer(BenchMode::Automatic, plan);
  timer.bytes = 1 << 20;
  std::uint64_t x = 1;
  // Each run depends on the previous x through black_box, which keeps the optimiser from folding
  // the work away. Unsigned overflow of x simply wraps.
  timer.iter([&] { x = black_box(x) * 3 + 1; });
  ASSERT_TRUE(timer.summary().has_value());
  const BenchResult result = bench_result(timer);
  expect_same_summary(result.summary, *timer.summary());
  // Recomputing from the same bytes and median allows exact equality whatever the speed of the
  // machine.
  EXPECT_EQ(result.mib_per_second, throughput(timer.bytes, timer.summary()->median));
}

}  // namespace
}  // namespace bench
