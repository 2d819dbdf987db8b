// Checks that fail without ending the test (the TR_EXPECT_* assertions): each failed check is
// reported at once, as a raised failure is, and counted on the thread that made it, so that
// the test can be failed when its body is done.
#pragma once

#include <cstdint>
#include <string>

#include "report/failure/failure.h"

namespace report::failure {

// The number of checks that failed on the calling thread since the last call; resets it to 0.
std::uint32_t take_expectation_failures();

// Reports the failure through the failure hook, with the same report and location that raising
// it would give, counts it on the calling thread and returns.
void record_expectation_failure(std::string message, SourceLocation location);

}  // namespace report::failure
