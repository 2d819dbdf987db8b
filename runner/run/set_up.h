// Set-ups that several tests share: a fixture's suite's, and the run's environments'. Each is
// set up by the first test that needs it, on that test's thread, while the others that need it
// wait, and torn down by the last one, after its call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "runner/data/record.h"

namespace runner::run {

// Counts, for each shared set-up, the tests of the run that need it: its suite's for a suite,
// all of them for an environment. Called once, before the first test starts.
void plan_shared_set_ups(std::span<const data::TestDescription* const> runnable);

// On the test's thread, before its call: sets up the environments, then the test's suite, each
// once. A set-up that fails, now or for an earlier test, raises a failure that says so.
void enter_shared_set_ups(const data::TestDescription& test);

// After the test's call, whatever its end: the last test to need its suite tears the suite down,
// and the last test of the run the environments, in reverse order. A tear-down that fails
// raises a failure that says so, once the others have run.
void leave_shared_set_ups(const data::TestDescription& test);

// A shared set-up made at run time, by a front end whose suites and environments exist only
// once the program runs: either step may be left empty.
struct RunTimeSetUp {
  std::string name;  // the suite's or the environment's, as reports say it
  std::string source_file;
  std::uint32_t line = 0;
  std::function<void()> set_up;
  std::function<void()> tear_down;
};

// An environment of every run from now on: set up after the linked ones, in the order they were
// added, and torn down in reverse.
void add_environment(RunTimeSetUp environment);

// The test of that name belongs to the suite; the tests given one suite object share its set-up.
void add_suite_member(std::string test_name, std::shared_ptr<const RunTimeSetUp> suite);

// After the run: tears down what is still set up because a test that needed it never ended its
// call. A failure there is reported, and the run goes on.
void finish_shared_set_ups();

}  // namespace runner::run
