/*
 * Adds results and listed tests to totals the caller owns. A finished test raises one outcome
 * counter, then its description and output are either moved into one list or dropped.
 */
#include "runner/data/run_state.h"

namespace runner::data {

void count_result(RunState& state, FinishedTest finished, const Retention& keep) {
  using Kind = TestOutcome::Kind;
  std::vector<TestWithOutput>* list = nullptr;
  switch (finished.outcome.kind) {
    case Kind::Ok:
      ++state.passed;
      list = keep.successes ? &state.successes : nullptr;
      break;
    case Kind::Failed:
      ++state.failed;
      list = keep.others ? &state.failures : nullptr;
      break;
    case Kind::FailedWithMessage:
      ++state.failed;
      // The message joins the output only if the test is kept: output "abc" with message "boom"
      // becomes "abcnote: boom".
      if (keep.others) {
        finished.output.append("note: ");
        finished.output.append(finished.outcome.message);
        list = &state.failures;
      }
      break;
    case Kind::Ignored:
      ++state.ignored;
      list = keep.others ? &state.ignored_tests : nullptr;
      break;
    case Kind::Bench:
      ++state.measured;
      break;
    // Counts as failed but has its own list, so failed can exceed the size of failures.
    case Kind::TimeFailed:
      ++state.failed;
      list = keep.others ? &state.time_limit_failures : nullptr;
      break;
  }
  if (list != nullptr)
    list->emplace_back(std::move(finished.desc), std::move(finished.output));
}

const char* type_word(TestFunctionKind kind) {
  return is_benchmark_kind(kind) ? "benchmark" : "test";
}

// The ignored total overlaps the others: an ignored benchmark adds one to benchmarks and one to
// ignored.
void count_listed(ListingTotals& totals, const TestDescription& test, TestFunctionKind kind) {
  ++(is_benchmark_kind(kind) ? totals.benchmarks : totals.tests);
  if (test.ignore)
    ++totals.ignored;
}

}  // namespace runner::data
