// The time limits of TEST_TIME_UNIT, TEST_TIME_INTEGRATION and TEST_TIME_DOCTEST, read from the
// environment for --report-time and --ensure-time.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "runner/data/time_limit.h"
#include "runner/process/environment.h"

namespace runner::settings {

// A value of TEST_TIME_UNIT or its kin that cannot be used, and why.
struct RefusedLimits {
  std::string message;
};

// The limits of TEST_TIME_UNIT and its kin; nothing when the variable is absent.
std::variant<std::optional<data::TimeLimit>, RefusedLimits> limits_from_environment(
    std::string_view name, const process::EnvLookup& env);

// The timing options of --report-time or --ensure-time with the limits of the environment. The
// variables are read unit, integration, doc: the first refused one ends the reading.
std::variant<data::TimingOptions, RefusedLimits> timing_from_environment(
    bool enforce, const process::EnvLookup& env);

}  // namespace runner::settings
