/*
 * Files each finished test under its outcome: one counter goes up, and the description and output
 * move into the matching list where there is one. Listings are counted separately, by kind and by
 * the ignore flag.
 */
#include "runner/run_state.h"

namespace runner {

void count_result(RunState& state, FinishedTest finished) {
  using Kind = TestOutcome::Kind;
  switch (finished.outcome.kind) {
    case Kind::Ok:
      ++state.passed;
      state.successes.emplace_back(std::move(finished.desc), std::move(finished.output));
      break;
    case Kind::Failed:
      ++state.failed;
      state.failures.emplace_back(std::move(finished.desc), std::move(finished.output));
      break;
    case Kind::FailedWithMessage:
      ++state.failed;
      // Has to come before the output is moved. No line break is added, so output "x" becomes
      // "xnote: " and the message.
      finished.output += "note: ";
      finished.output += finished.outcome.message;
      state.failures.emplace_back(std::move(finished.desc), std::move(finished.output));
      break;
    case Kind::Ignored:
      ++state.ignored;
      state.ignored_tests.emplace_back(std::move(finished.desc), std::move(finished.output));
      break;
    case Kind::Bench:
      // Only counted: no list takes the description or output of a benchmark.
      ++state.measured;
      break;
    case Kind::TimeFailed:
      // Counts as a failure but goes to a list of its own.
      ++state.failed;
      state.time_limit_failures.emplace_back(std::move(finished.desc), std::move(finished.output));
      break;
  }
}

const char* type_word(TestFunctionKind kind) {
  return is_benchmark_kind(kind) ? "benchmark" : "test";
}

void count_listed(ListingTotals& totals, const TestDescription& test, TestFunctionKind kind) {
  // The conditional selects the counter itself, so the increment reaches the field.
  ++(is_benchmark_kind(kind) ? totals.benchmarks : totals.tests);
  if (test.ignore)
    ++totals.ignored;
}

}  // namespace runner
