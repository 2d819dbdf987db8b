// Checks that fail without ending the test (the TR_EXPECT_* assertions): each failed check is
// reported at once, as a raised failure is, and counted on the thread that made it and for its
// test, so that the test can be failed when its body is done. And the scope under which a test
// expects failures on purpose, to check code that fails.
#pragma once

#include <cstdint>
#include <string>

#include "report/failure/failure.h"

#if !defined(__clang__)
#include <source_location>
#endif

namespace report::failure {

// The number of checks that failed on the calling thread since the last call; resets it to 0.
std::uint32_t take_expectation_failures();

// Reports the failure through the failure hook, with the same report and location that raising
// it would give, counts it on the calling thread and for its test, and returns.
void record_expectation_failure(std::string message, SourceLocation location);

// "1 expectation failed", "2 expectations failed", ...
std::string failed_expectations_text(std::uint32_t count);

// While it lives, the failures raised on the threads of the calling thread's test, and the
// expectations that fail there, do not count for the test (outside a test: those of the calling
// thread); each is still reported. When it ends, one of them must have contained `substring`
// (any one, for an empty substring); otherwise its own check fails, as an expectation at `where`.
// It must end on the thread that made it.
//
//   {
//     report::failure::ExpectFailure expect("not sorted");
//     try { check_sorted({3, 1}); } catch (const report::failure::Failure&) {}
//   }
class ExpectFailure {
 public:
#if defined(__clang__)
  explicit ExpectFailure(std::string substring,
                         SourceLocation where = {__builtin_FILE(),
                                                 static_cast<std::uint32_t>(__builtin_LINE()),
                                                 static_cast<std::uint32_t>(__builtin_COLUMN())});
#else
  explicit ExpectFailure(std::string substring,
                         SourceLocation where = {std::source_location::current().file_name(),
                                                 std::source_location::current().line(),
                                                 std::source_location::current().column()});
#endif
  ExpectFailure(const ExpectFailure&) = delete;
  ExpectFailure& operator=(const ExpectFailure&) = delete;
  ~ExpectFailure();

 private:
  std::string substring_;
  SourceLocation where_;
  FailureExpectation expecting_;
};

}  // namespace report::failure
