// What became of one test.
#pragma once

#include <string>
#include <variant>

#include "bench/bench_timer.h"
#include "runner/data/duration.h"

namespace runner::data {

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

}  // namespace runner::data
