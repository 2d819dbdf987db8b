// The report of a fatal signal among many tests that finish and are reported beside it:
// standard output and standard error share one pipe here, as they share a terminal, so that
// anything written into or after the report shows.
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/spawn.h"

namespace {

const std::string last_words_start =
    "error: test aborts::beside_quick_tests got signal 6 (SIGABRT) while tests were running: ";
const std::string aborted_output = "---- aborts::beside_quick_tests stdout ----\nabout to abort\n";

std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(separator, from)) != std::string::npos;
       from = at + separator.size())
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

// What is wrong with the output of one run; empty when nothing is.
std::string fault_of(const std::string& out) {
  const std::size_t start = out.find(last_words_start);
  if (start == std::string::npos || (start > 0 && out[start - 1] != '\n'))
    return "no whole line of last words";
  const std::size_t end = out.find('\n', start);
  const std::string names_text =
      out.substr(start + last_words_start.size(), end - start - last_words_start.size());
  if (out.substr(end + 1) != aborted_output)
    return "after the last words: " + out.substr(end + 1);
  static const std::regex name(R"(aborts::beside_quick_tests|quick::finishes::case_\d+)");
  const std::vector<std::string> names = split(names_text, ", ");
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!std::regex_match(names[i], name) || (i > 0 && !(names[i - 1] < names[i])))
      return "names in flight: " + names_text;
  }
  // Before them, only the run's own lines, none of a test named in flight.
  static const std::regex line(R"(|running 201 tests|test quick::finishes::case_\d+ \.\.\. ok)");
  std::istringstream before(out.substr(0, start));
  for (std::string text; std::getline(before, text);) {
    if (!std::regex_match(text, line))
      return "before the last words: " + text;
    for (const std::string& in_flight : names) {
      if (text == "test " + in_flight + " ... ok")
        return "reported, though named in flight: " + in_flight;
    }
  }
  return "";
}

TEST(LastWords, ComeOutWholeAfterEveryResultLine) {
  testsupport::SpawnOptions options;
  options.args = {"-c", "exec \"$0\" --test-threads 8 2>&1", LAST_WORDS_FIXTURE_PATH};
  options.env = testsupport::clean_env();
  options.timeout_seconds = 20;
  for (int run = 0; run < 20; ++run) {
    const testsupport::SpawnResult r = testsupport::spawn("/bin/sh", options);
    EXPECT_EQ(r.signal, SIGABRT) << r.out;
    const std::string fault = fault_of(r.out);
    EXPECT_EQ(fault, "") << "run " << run << ":\n" << r.out;
    if (!fault.empty())
      break;
  }
}

}  // namespace
