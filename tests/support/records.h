// Test descriptions and finished tests for unit tests of the writers.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "runner/finished.h"
#include "runner/record.h"

namespace testsupport {

// A description with only its name (and kind) set.
inline runner::TestDescription named(std::string name,
                                     runner::TestKind kind = runner::TestKind::Unknown) {
  runner::TestDescription desc;
  desc.name = std::move(name);
  desc.kind = kind;
  return desc;
}

// A finished test as the run loop hands it to the writers.
inline runner::FinishedTest finished(runner::TestDescription desc, runner::TestOutcome outcome,
                                     std::optional<runner::Duration> exec_time = std::nullopt,
                                     std::string output = {}) {
  runner::FinishedTest test;
  test.desc = std::move(desc);
  test.outcome = std::move(outcome);
  test.exec_time = exec_time;
  test.output = std::move(output);
  return test;
}

}  // namespace testsupport
