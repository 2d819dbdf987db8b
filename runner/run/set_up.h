// Set-ups that several tests share: a fixture's suite's, and the run's environments'. Each is
// set up by the first test that needs it, on that test's thread, while the others that need it
// wait, and torn down by the last one, after its call.
#pragma once

#include <span>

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

// After the run: tears down what is still set up because a test that needed it never ended its
// call. A failure there is reported, and the run goes on.
void finish_shared_set_ups();

}  // namespace runner::run
