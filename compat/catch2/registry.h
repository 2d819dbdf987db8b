// The program's Catch2 test cases, as their registrations declared them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catch2/catch.hpp"

namespace Catch::Detail {

struct TestCaseEntry {
  std::string name;
  std::string class_name;
  std::vector<std::string> tags;        // as written, without the hiding and special tags
  std::vector<std::string> lower_tags;  // lower case, with "." for a hidden test
  std::string file;
  std::size_t line = 0;
  TestFunction function = nullptr;
  bool hidden = false;
  bool should_fail = false;
  bool may_fail = false;
  std::string exclusive_group;  // from an [exclusive:NAME] tag
};

// In the order of registration, which is the order of declaration within each file.
std::vector<TestCaseEntry>& test_cases();

// "[a][b]": the tags as a listing shows them, "[.]" first for a hidden test.
std::string tags_text(const TestCaseEntry& entry);

// Adds the "#file" tag of -# / --filenames-as-tags.
void add_file_tag(TestCaseEntry& entry);

// Failed assertions of the whole run, for --abortx.
std::atomic<std::uint64_t>& failed_assertions();

void set_rng_seed(std::uint32_t seed);

// Clears the INFO and UNSCOPED_INFO texts of the calling thread, at the start of a test case.
void reset_thread_messages();

}  // namespace Catch::Detail
