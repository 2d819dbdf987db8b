// Test specs as Catch2 reads them from the command line: names with wildcards at either end,
// quoted names, tags, ',' for either, '~' and "exclude:" for not.
#pragma once

#include <string>
#include <vector>

#include "compat/catch2/registry.h"

namespace Catch::Detail {

struct SpecPattern {
  enum class Kind { Name, Tag };
  Kind kind = Kind::Name;
  std::string text;  // lower case, without the wildcards
  bool wildcard_at_start = false;
  bool wildcard_at_end = false;
  bool excluded = false;

  bool matches(const TestCaseEntry& entry) const;
};

// A test case matches a filter when it matches every pattern of it.
struct SpecFilter {
  std::vector<SpecPattern> patterns;
};

class TestSpec {
 public:
  bool has_filters() const { return !filters_.empty(); }
  // Whether any filter matches the test case.
  bool matches(const TestCaseEntry& entry) const;
  std::vector<SpecFilter>& filters() { return filters_; }
  // Arguments with a ',' inside a tag or a quoted name, which select nothing in a run.
  std::vector<std::string>& invalid_arguments() { return invalid_; }
  const std::vector<std::string>& invalid_arguments() const { return invalid_; }

 private:
  std::vector<SpecFilter> filters_;
  std::vector<std::string> invalid_;
};

// The arguments continue one another: only a ',' starts a new filter.
TestSpec parse_test_spec(const std::vector<std::string>& arguments);

}  // namespace Catch::Detail
