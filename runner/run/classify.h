// Deciding what became of a test: its outcome from how it ended, what it expected and how long
// it took.
#pragma once

#include <optional>

#include "report/failure/failure.h"
#include "runner/data/duration.h"
#include "runner/data/outcome.h"
#include "runner/data/record.h"
#include "runner/data/time_limit.h"

namespace runner::run {

// `payload` is absent when the test function returned success.
data::TestOutcome classify(const data::TestDescription& test,
                           const report::failure::FailurePayload* payload,
                           const std::optional<data::TimingOptions>& timing,
                           const std::optional<data::Duration>& exec_time);

// A test that skipped itself: ignored, with the skip's reason shown where an ignore mark's is.
data::TestOutcome classify_skip(data::TestDescription& test, const data::TestSkipped& skip);

}  // namespace runner::run
