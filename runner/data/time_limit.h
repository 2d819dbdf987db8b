// The time limits of tests by kind: a pass that takes too long shows its time in warning
// colours and, when limits are enforced, fails.
#pragma once

#include "runner/data/duration.h"
#include "runner/data/record.h"

namespace runner::data {

// A warn and a critical duration, warn <= critical.
struct TimeLimit {
  Duration warn;
  Duration critical;
};

// Present in a run exactly when times are reported (--report-time or --ensure-time).
struct TimingOptions {
  bool enforce = false;  // --ensure-time: a pass that reaches its critical time fails
  TimeLimit unit{Duration::from_millis(50), Duration::from_millis(100)};
  TimeLimit integration{Duration::from_millis(500), Duration::from_millis(1000)};
  TimeLimit doc{Duration::from_millis(500), Duration::from_millis(1000)};
};

// The warning time of a long-running test, and the base of the fixed limits of tests of
// unknown kind.
inline constexpr Duration warning_time{60, 0};

TimeLimit time_limit(const TimingOptions& timing, TestKind kind);

enum class LimitState { Normal, Warn, Critical };
LimitState limit_state(const TimingOptions& timing, const TestDescription& test,
                       Duration exec_time);

}  // namespace runner::data
