// Deciding what became of a test, and reading its time limits from the environment.
#pragma once

#include <optional>
#include <string>

#include "report/failure/failure.h"
#include "runner/duration.h"
#include "runner/outcome.h"
#include "runner/record.h"
#include "runner/time_limit.h"

namespace runner {

// `payload` is absent when the test function returned success.
TestOutcome classify(const TestDescription& test, const report::failure::FailurePayload* payload,
                     const std::optional<TimingOptions>& timing,
                     const std::optional<Duration>& exec_time);

// The limits of TEST_TIME_UNIT and its kin; nothing when the variable is absent. A faulty value
// raises a failure with the reason.
std::optional<TimeLimit> limits_from_environment(const char* name);

// The timing options of --report-time or --ensure-time with the limits of the environment.
TimingOptions timing_from_environment(bool enforce);

}  // namespace runner
