// The record that reports one finished or ignored test back to the run loop.
#pragma once

#include <cstddef>
#include <optional>

#include "runner/data/captured_output.h"
#include "runner/data/duration.h"
#include "runner/data/outcome.h"
#include "runner/data/record.h"

namespace runner::data {

// Number given by selection; tests and benchmarks share one sequence.
using TestNumber = std::size_t;

struct FinishedTest {
  TestNumber number = 0;
  TestDescription desc;
  TestFunctionKind function_kind = TestFunctionKind::FixedTest;
  TestOutcome outcome;
  std::optional<Duration> exec_time;  // only while timing options are in force
  CapturedOutput output;              // captured bytes, not necessarily valid UTF-8
};

}  // namespace runner::data
