// Deciding what became of a test, and the time limits by kind of test.
#pragma once

#include <optional>
#include <string>

#include "report/failure/failure.h"
#include "runner/duration.h"
#include "runner/outcome.h"
#include "runner/record.h"

namespace runner {

// The warning time of a long-running test, and the base of the fixed limits of tests of
// unknown kind.
inline constexpr Duration warning_time{60, 0};

TimeLimit time_limit(const TimingOptions& timing, TestKind kind);

// `payload` is absent when the test function returned success.
TestOutcome classify(const TestDescription& test, const report::failure::FailurePayload* payload,
                     const std::optional<TimingOptions>& timing,
                     const std::optional<Duration>& exec_time);

enum class LimitState { Normal, Warn, Critical };
LimitState limit_state(const TimingOptions& timing, const TestDescription& test,
                       Duration exec_time);

// The limits of TEST_TIME_UNIT and its kin; nothing when the variable is absent. A faulty value
// raises a failure with the reason.
std::optional<TimeLimit> limits_from_environment(const char* name);

// The timing options of --report-time or --ensure-time with the limits of the environment.
TimingOptions timing_from_environment(bool enforce);

}  // namespace runner
