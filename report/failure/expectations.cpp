/*
 * Turns failed checks into reports and a per-thread count, and implements the scope that demands a
 * failure. Both paths end in record, which reports first and then counts, unless an expecting
 * scope took the failure. A scope registers its expecting_ member when it is made, and judges what
 * was collected there when it ends.
 */
#include "report/failure/expectations.h"

#include <limits>
#include <utility>

#include "report/failure/context.h"
#include "report/failure/render_debug.h"

namespace report::failure {

namespace {

thread_local std::uint32_t expectation_failures = 0;

void record(FailurePayload payload, SourceLocation location) {
  // Reported like a raised failure, counted as in progress while its report is written, but
  // nothing propagates.
  const bool counted = report_failed_expectation(payload, location);
  // The count stops at its maximum, since wrapping to 0 would read as no failure at all.
  if (counted && expectation_failures != std::numeric_limits<std::uint32_t>::max())
    ++expectation_failures;
}

}  // namespace

std::uint32_t take_expectation_failures() {
  return std::exchange(expectation_failures, 0);
}

void record_expectation_failure(std::string message, SourceLocation location) {
  record(FailurePayload(with_context(std::move(message))), location);
}

std::string failed_expectations_text(std::uint32_t count) {
  return std::to_string(count) + (count == 1 ? " expectation failed" : " expectations failed");
}

ExpectFailure::ExpectFailure(std::string substring, SourceLocation where)
    : substring_(std::move(substring)), where_(where) {
  // The view must point at the member, not at the moved-from parameter, as other threads may read
  // it while the scope is registered.
  expecting_.substring = substring_;
  begin_expecting(expecting_);
}

ExpectFailure::~ExpectFailure() {
  // Unlinked first, so that a failure recorded below goes to an outer scope or the test, not to
  // this one.
  end_expecting(expecting_);
  if (expecting_.matched)
    return;
  try {
    std::string message = expecting_.other_message
                              ? "no failure contained the expected text\n expected substring: " +
                                    render_debug(std::string_view(substring_)) +
                                    "\n      first failure: " +
                                    render_debug(std::string_view(*expecting_.other_message))
                              : "expected a failure, but none was raised\n expected substring: " +
                                    render_debug(std::string_view(substring_));
    record(FailurePayload(std::move(message)), where_);
  } catch (...) {
    // A destructor must not throw: without memory for the message the check fails with a
    // shorter one.
    record(FailurePayload(std::string_view("the expected failure was not raised")), where_);
  }
}

}  // namespace report::failure
