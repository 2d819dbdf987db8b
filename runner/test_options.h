// The options of a registered test, as the registration macros of runner/testing.h take them,
// and below them the record each registration leaves in the program:
//
//   TR_TEST(parser, slow_case, runner::ignore("takes a minute")) { ... }
//   TR_TEST(parser, refuses_junk, runner::should_panic("invalid digit")) { ... }
//   TR_TEST(parser, end_to_end, runner::kind(runner::TestKind::Integration)) { ... }
//   TR_TEST(cache, writes_the_file, runner::exclusive("cache file")) { ... }
//   TR_TEST(process, changes_directory, runner::alone()) { ... }
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/test_record.h"

namespace runner {

// How a registered test deviates from a plain unit test; made by the option functions below
// and combined in the order given.
struct TestOptions {
  TestKind kind = TestKind::Unit;
  bool ignore = false;
  const char* ignore_message = nullptr;  // none when null
  PanicExpectation::Kind expectation = PanicExpectation::Kind::None;
  const char* expected_text = nullptr;    // the substring of WithSubstring
  const char* exclusive_group = nullptr;  // none when null
  bool alone = false;
};

// Not run unless ignored tests are asked for; the message says why.
constexpr TestOptions ignore(const char* message = nullptr) {
  TestOptions options;
  options.ignore = true;
  options.ignore_message = message;
  return options;
}

// Passes only when it fails; with a text, only when the failure's message contains it.
constexpr TestOptions should_panic(const char* substring = nullptr) {
  TestOptions options;
  options.expectation =
      substring != nullptr ? PanicExpectation::Kind::WithSubstring : PanicExpectation::Kind::Any;
  options.expected_text = substring;
  return options;
}

// The kind whose time limits apply (unit by default).
constexpr TestOptions kind(TestKind test_kind) {
  TestOptions options;
  options.kind = test_kind;
  return options;
}

// Never runs at the same time as another test of the same group, for tests that share
// something (a file, an environment variable, a port) and would disturb each other.
constexpr TestOptions exclusive(const char* group) {
  TestOptions options;
  options.exclusive_group = group;
  return options;
}

// Runs while no other test runs, for a test that changes what every test sees (the working
// directory, a process-wide setting).
constexpr TestOptions alone() {
  TestOptions options;
  options.alone = true;
  return options;
}

constexpr TestOptions combine_options() {
  return {};
}
template <class... More>
constexpr TestOptions combine_options(TestOptions first, More... more) {
  TestOptions rest = combine_options(more...);
  if (rest.kind == TestKind::Unit)
    rest.kind = first.kind;
  if (!rest.ignore) {
    rest.ignore = first.ignore;
    rest.ignore_message = first.ignore_message;
  }
  if (rest.expectation == PanicExpectation::Kind::None) {
    rest.expectation = first.expectation;
    rest.expected_text = first.expected_text;
  }
  if (rest.exclusive_group == nullptr)
    rest.exclusive_group = first.exclusive_group;
  rest.alone = rest.alone || first.alone;
  return rest;
}

namespace detail {

struct RegisteredTest;

// One test of a registration whose tests are made when the program starts: the last part of
// its name, after the registration's "suite::name::", and its function.
struct GeneratedCase {
  std::string name;
  TestFunction function;
};
using GeneratedCases = std::vector<GeneratedCase>;

// One registration, all constant: the compiler lays it down as data, so no code runs for it
// before main and a file of many tests compiles in time proportional to their number. A
// parameterised test registers one function per case.
struct RegisteredTest {
  const char* name;         // "suite::name"
  const char* source_file;  // as the build names it
  std::uint32_t line;
  std::uint32_t column;  // where the bare name starts
  std::uint32_t bare_name_length;
  TestOptions options;
  FixedTestFn test = nullptr;               // a test, or
  FixedBenchFn bench = nullptr;             // a benchmark
  const FixedTestFn* case_tests = nullptr;  // a parameterised test's cases
  const char* const* case_names = nullptr;  // their names; null: case_0, case_1, ...
  std::uint32_t case_count = 0;
  // Makes the cases of a test whose cases are known only at run time; called once, in main.
  GeneratedCases (*generate)(const RegisteredTest&) = nullptr;
};

// The result of a registered test's body: an error when expectations of its thread failed.
TestResult expectations_result();

}  // namespace detail

}  // namespace runner
