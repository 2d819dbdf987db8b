// Deciding what became of a test, and reading its time limits from the environment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "report/failure/failure.h"
#include "runner/duration.h"
#include "runner/environment.h"
#include "runner/outcome.h"
#include "runner/record.h"
#include "runner/time_limit.h"

namespace runner {

// `payload` is absent when the test function returned success.
TestOutcome classify(const TestDescription& test, const report::failure::FailurePayload* payload,
                     const std::optional<TimingOptions>& timing,
                     const std::optional<Duration>& exec_time);

// A value of TEST_TIME_UNIT or its kin that cannot be used, and why.
struct RefusedLimits {
  std::string message;
};

// The limits of TEST_TIME_UNIT and its kin; nothing when the variable is absent.
std::variant<std::optional<TimeLimit>, RefusedLimits> limits_from_environment(std::string_view name,
                                                                              const EnvLookup& env);

// The timing options of --report-time or --ensure-time with the limits of the environment. The
// variables are read unit, integration, doc: the first refused one ends the reading.
std::variant<TimingOptions, RefusedLimits> timing_from_environment(bool enforce,
                                                                   const EnvLookup& env);

}  // namespace runner
