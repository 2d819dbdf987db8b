// What became of one test.
#pragma once

#include <optional>
#include <string>
#include <utility>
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

// Thrown on a test's thread to end the test as ignored, with the reason when there is one; the
// test ran, so it keeps its execution time and output. It does not derive from std::exception,
// so that a test's own catch of std::exception never swallows it.
class TestSkipped {
 public:
  explicit TestSkipped(std::optional<std::string> reason) : reason_(std::move(reason)) {}
  const std::optional<std::string>& reason() const { return reason_; }

 private:
  std::optional<std::string> reason_;
};

}  // namespace runner::data
