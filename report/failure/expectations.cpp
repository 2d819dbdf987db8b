#include "report/failure/expectations.h"

#include <limits>
#include <utility>

#include "report/failure/context.h"

namespace report::failure {

namespace {

thread_local std::uint32_t expectation_failures = 0;

}  // namespace

std::uint32_t take_expectation_failures() {
  return std::exchange(expectation_failures, 0);
}

void record_expectation_failure(std::string message, SourceLocation location) {
  if (expectation_failures != std::numeric_limits<std::uint32_t>::max())
    ++expectation_failures;
  // Reported like a raised failure, counted as in progress while its report is written, but
  // nothing propagates.
  report_foreign_failure(FailurePayload(with_context(std::move(message))), location);
}

}  // namespace report::failure
