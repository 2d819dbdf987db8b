// The description of one test and a program's table of them: what a test program hands to
// run_test_table.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace bench {
class BenchTimer;
}

namespace runner {

// What a test function gives back: success, or an error text that fails the test exactly like
// a raised failure with that text.
class TestResult {
 public:
  TestResult() = default;
  static TestResult success() { return {}; }
  static TestResult error(std::string text) {
    TestResult r;
    r.error_ = std::move(text);
    return r;
  }
  bool is_success() const { return !error_.has_value(); }
  const std::optional<std::string>& error_text() const { return error_; }

 private:
  std::optional<std::string> error_;
};

// Where the test comes from; selects its time limits.
enum class TestKind { Unit, Integration, Doc, Unknown };

// Whether a test is expected to fail, and optionally with which text in its failure message.
struct PanicExpectation {
  enum class Kind { None, Any, WithSubstring };
  Kind kind = Kind::None;
  std::string expected;  // used by WithSubstring only

  static PanicExpectation none() { return {}; }
  static PanicExpectation any() { return {Kind::Any, {}}; }
  static PanicExpectation with_substring(std::string text) {
    return {Kind::WithSubstring, std::move(text)};
  }
  friend bool operator==(const PanicExpectation&, const PanicExpectation&) = default;
};

enum class TestFunctionKind {
  FixedTest,         // a plain function: an ordinary test
  FixedBench,        // a plain function taking a BenchTimer: a benchmark
  FixedBenchAsTest,  // a FixedBench run once as an ordinary test
  OwnedTest,         // a callable made at run time, called at most once
  OwnedBench,        // a benchmark callable made at run time
  OwnedBenchAsTest,  // an OwnedBench run once as an ordinary test
};

// A benchmark as the table holds it, before a run that measures nothing turns it into a test.
constexpr bool is_benchmark_kind(TestFunctionKind kind) {
  return kind == TestFunctionKind::FixedBench || kind == TestFunctionKind::OwnedBench;
}

using FixedTestFn = TestResult (*)();
using FixedBenchFn = TestResult (*)(bench::BenchTimer&);
using OwnedTestFn = std::function<TestResult()>;
using OwnedBenchFn = std::function<TestResult(bench::BenchTimer&)>;

// What the runner calls to run a test: a kind and the function it denotes.
struct TestFunction {
  TestFunctionKind kind = TestFunctionKind::FixedTest;
  FixedTestFn fixed_test = nullptr;
  FixedBenchFn fixed_bench = nullptr;
  OwnedTestFn owned_test;
  OwnedBenchFn owned_bench;

  static TestFunction test(FixedTestFn fn) { return {TestFunctionKind::FixedTest, fn, {}, {}, {}}; }
  static TestFunction bench(FixedBenchFn fn) {
    return {TestFunctionKind::FixedBench, nullptr, fn, {}, {}};
  }
  static TestFunction owned(OwnedTestFn fn) {
    return {TestFunctionKind::OwnedTest, nullptr, nullptr, std::move(fn), {}};
  }
  static TestFunction owned_benchmark(OwnedBenchFn fn) {
    return {TestFunctionKind::OwnedBench, nullptr, nullptr, {}, std::move(fn)};
  }

  bool is_benchmark_kind() const { return runner::is_benchmark_kind(kind); }
};

// Everything about a test but its function: what reports show and selection reads.
struct TestDescription {
  std::string name;         // module path and function name joined by "::"
  bool align_name = false;  // fill the name to the run's name width in console output
  bool ignore = false;
  std::optional<std::string> ignore_message;
  std::string source_file;  // relative to the project root
  std::uint64_t start_line = 0;
  std::uint64_t start_column = 0;
  std::uint64_t end_line = 0;
  std::uint64_t end_column = 0;  // just past the last character of the bare function name
  PanicExpectation failure_expectation;
  bool compile_fail = false;
  bool no_run = false;
  TestKind kind = TestKind::Unknown;
};

// One test: its description and its function.
struct TestRecord {
  TestDescription desc;
  TestFunction function;
};

// A program's fixed table of tests, in ascending byte order of their names.
using TestTable = std::span<const TestRecord* const>;

// A plain test of unknown kind whose bare function name (the part after the last "::") starts
// at `line`:`column` of `source_file`.
TestRecord make_test(std::string name, std::string source_file, std::uint64_t line,
                     std::uint64_t column, FixedTestFn function);

// Turns what a test body returned into the test's result. A body that returns nothing has
// status 0.
TestResult check_termination(std::int32_t status = 0);

// Wraps a body without arguments that signals failure only by raising one.
template <void (*Body)()>
TestResult test_wrapper() {
  Body();
  return check_termination(0);
}

}  // namespace runner
