// What the front end's sources share: the registered test cases and the settings of the run that
// the assertions and subcases read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "doctest/doctest.h"
#include "runner/data/record.h"

namespace doctest::detail {

// Every test case, in the order the program's files registered them.
std::vector<TestCase>& registered_tests();

// Set on the main thread before the first test starts, read by the tests' threads.
struct RunSettings {
  bool no_throw = false;
  bool case_sensitive = false;
  std::vector<std::string> subcase_filters;
  std::vector<std::string> subcase_excludes;
  std::uint64_t abort_after = 0;  // 0: never
};
RunSettings& run_settings();

// The name a test case is known by: its own, with "<type>" after it for a template test case.
std::string full_name(const TestCase& test);

// Whether the text matches one of the comma-separated-list filters, each with * and ? wildcards;
// an empty list matches when `empty_matches`.
bool matches_any(std::string_view text, const std::vector<std::string>& filters, bool empty_matches,
                 bool case_sensitive);

// Runs the test case's body with doctest's rules for its decorators, on the test's thread.
runner::data::TestResult run_test_case(const TestCase& test);

// The exclusive group a description names with "[exclusive:NAME]"; empty when it names none.
std::string exclusive_group_of(std::string_view description);

}  // namespace doctest::detail
