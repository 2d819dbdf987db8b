// What became of one test, and the time limits that can turn a pass into a failure.
#pragma once

#include <string>
#include <variant>

#include "bench/bench_timer.h"
#include "runner/duration.h"

namespace runner {

struct TestOutcome {
  enum class Kind { Ok, Failed, FailedWithMessage, Ignored, Bench, TimeFailed };
  Kind kind = Kind::Ok;
  std::string message;       // FailedWithMessage only
  bench::BenchResult bench;  // Bench only

  static TestOutcome ok() { return {}; }
  static TestOutcome failed() { return {Kind::Failed, {}, {}}; }
  static TestOutcome failed_with_message(std::string text) {
    return {Kind::FailedWithMessage, std::move(text), {}};
  }
  static TestOutcome ignored() { return {Kind::Ignored, {}, {}}; }
  static TestOutcome measured(bench::BenchResult result) { return {Kind::Bench, {}, result}; }
  static TestOutcome time_failed() { return {Kind::TimeFailed, {}, {}}; }
};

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

}  // namespace runner
