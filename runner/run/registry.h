// Tests that register themselves: the constant records the registration macros of
// runner/testing.h leave in the program, and their conversion into the records of a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "runner/data/record.h"
#include "runner/test_options.h"

namespace runner::run {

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
  data::FixedTestFn test;                         // a test, or
  data::FixedBenchFn bench;                       // a benchmark
  const data::FixedTestFn* case_tests = nullptr;  // a parameterised test's cases
  const char* const* case_names = nullptr;        // their names; null: case_0, case_1, ...
  std::uint32_t case_count = 0;
};

namespace detail {
// The result of a registered test's body: an error when expectations of its thread failed.
data::TestResult expectations_result();
}  // namespace detail

// Every registration of the program, in no particular order.
std::span<const RegisteredTest* const> registrations();

// The records of the registered tests and of the table together, in ascending byte order of the
// names. A table holds tests and benchmarks whose functions are fixed or owned (made at run
// time). A table out of order, two tests of one name, a record without a function or with an
// empty name, and a benchmark already turned into a test are refused with a failure that names
// the tests and their places.
std::vector<data::TestRecord> collect_records(data::TestTable table);

}  // namespace runner::run
