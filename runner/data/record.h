// The description of one test and a program's table of them: what a test program hands to
// run_test_table.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace bench {
class BenchTimer;
}

namespace runner::data {

// Copies text into storage the runner keeps for the rest of the process, and gives the copy.
std::string_view keep_text(std::string_view text);

// Text in a record. Records are constant data that live as long as the process, and so does
// their text: made during constant evaluation it is the literal itself, so that a table of
// records compiles to plain data; made at run time it is a copy kept for good. Copying a record
// copies no characters.
class Text {
 public:
  constexpr Text() = default;
  constexpr Text(std::string_view text)
      : view_(std::is_constant_evaluated() ? text : keep_text(text)) {}
  constexpr Text(const char* text) : Text(std::string_view(text)) {}
  Text(const std::string& text) : view_(keep_text(text)) {}

  constexpr std::string_view view() const { return view_; }
  constexpr operator std::string_view() const { return view_; }
  std::string str() const { return std::string(view_); }
  constexpr std::size_t size() const { return view_.size(); }
  constexpr bool empty() const { return view_.empty(); }
  constexpr const char* data() const { return view_.data(); }

  // One overload for each kind of text, so that no comparison needs a conversion to choose.
  friend constexpr bool operator==(const Text& a, const Text& b) { return a.view_ == b.view_; }
  friend constexpr bool operator==(const Text& a, std::string_view b) { return a.view_ == b; }
  friend constexpr bool operator==(const Text& a, const char* b) { return a.view_ == b; }
  friend bool operator==(const Text& a, const std::string& b) { return a.view_ == b; }
  friend constexpr std::strong_ordering operator<=>(const Text& a, const Text& b) {
    return a.view_.compare(b.view_) <=> 0;
  }
  friend constexpr std::strong_ordering operator<=>(const Text& a, std::string_view b) {
    return a.view_.compare(b) <=> 0;
  }
  friend constexpr std::strong_ordering operator<=>(const Text& a, const char* b) {
    return a.view_.compare(b) <=> 0;
  }
  friend std::strong_ordering operator<=>(const Text& a, const std::string& b) {
    return a.view_.compare(b) <=> 0;
  }
  friend std::string operator+(std::string_view a, const Text& b) {
    std::string joined(a);
    joined += b.view_;
    return joined;
  }
  friend std::string operator+(const Text& a, std::string_view b) {
    std::string joined(a.view_);
    joined += b;
    return joined;
  }

 private:
  std::string_view view_;
};

std::ostream& operator<<(std::ostream& out, const Text& text);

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
  Text expected;  // used by WithSubstring only

  static constexpr PanicExpectation none() { return {}; }
  static constexpr PanicExpectation any() { return {Kind::Any, {}}; }
  static constexpr PanicExpectation with_substring(Text text) {
    return {Kind::WithSubstring, text};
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

// Keeps a callable made at run time for the rest of the process, as records are kept; the
// runner moves it out when it calls it, so what it holds goes with the call.
OwnedTestFn* keep_callable(OwnedTestFn callable);
OwnedBenchFn* keep_callable(OwnedBenchFn callable);

// What the runner calls to run a test: a kind and the function it denotes. Copies of the
// function of an owned kind denote the same callable.
struct TestFunction {
  TestFunctionKind kind = TestFunctionKind::FixedTest;
  FixedTestFn fixed_test = nullptr;
  FixedBenchFn fixed_bench = nullptr;
  OwnedTestFn* owned_test = nullptr;
  OwnedBenchFn* owned_bench = nullptr;

  static constexpr TestFunction test(FixedTestFn fn) {
    return {TestFunctionKind::FixedTest, fn, nullptr, nullptr, nullptr};
  }
  static constexpr TestFunction bench(FixedBenchFn fn) {
    return {TestFunctionKind::FixedBench, nullptr, fn, nullptr, nullptr};
  }
  static TestFunction owned(OwnedTestFn fn) {
    return {TestFunctionKind::OwnedTest, nullptr, nullptr, keep_callable(std::move(fn)), nullptr};
  }
  static TestFunction owned_benchmark(OwnedBenchFn fn) {
    return {TestFunctionKind::OwnedBench, nullptr, nullptr, nullptr, keep_callable(std::move(fn))};
  }

  constexpr bool is_benchmark_kind() const { return runner::data::is_benchmark_kind(kind); }
};

// Everything about a test but its function: what reports show and selection reads.
struct TestDescription {
  Text name;                // module path and function name joined by "::"
  bool align_name = false;  // fill the name to the run's name width in console output
  bool ignore = false;
  std::optional<Text> ignore_message;
  Text source_file;  // relative to the project root
  std::uint64_t start_line = 0;
  std::uint64_t start_column = 0;
  std::uint64_t end_line = 0;
  std::uint64_t end_column = 0;  // just past the last character of the bare function name
  PanicExpectation failure_expectation;
  bool compile_fail = false;
  bool no_run = false;
  TestKind kind = TestKind::Unknown;
  Text exclusive_group;  // tests of one group never run at the same time; empty: none
  bool alone = false;    // runs while no other test runs
};

// One test: its description and its function. Plain data, so that a table of records made
// with make_test is laid down by the compiler and nothing runs for it at start-up.
struct TestRecord {
  TestDescription desc;
  TestFunction function;
};
static_assert(std::is_trivially_destructible_v<TestRecord>);

// A program's fixed table of tests, in ascending byte order of their names.
using TestTable = std::span<const TestRecord* const>;

// A plain test of unknown kind whose bare function name (the part after the last "::") starts
// at `line`:`column` of `source_file`.
constexpr TestRecord make_test(std::string_view name, std::string_view source_file,
                               std::uint64_t line, std::uint64_t column, FixedTestFn function) {
  const std::size_t separator = name.rfind("::");
  const std::size_t bare_length =
      separator == std::string_view::npos ? name.size() : name.size() - separator - 2;
  TestRecord record;
  record.desc.name = Text(name);
  record.desc.source_file = Text(source_file);
  record.desc.start_line = line;
  record.desc.start_column = column;
  record.desc.end_line = line;
  record.desc.end_column = column + bare_length;
  record.function = TestFunction::test(function);
  return record;
}

// Turns what a test body returned into the test's result. A body that returns nothing has
// status 0.
TestResult check_termination(std::int32_t status = 0);

// Wraps a body without arguments that signals failure only by raising one.
template <void (*Body)()>
TestResult test_wrapper() {
  Body();
  return check_termination(0);
}

}  // namespace runner::data
