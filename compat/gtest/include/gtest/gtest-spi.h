// Checking code that makes assertions fail: EXPECT_FATAL_FAILURE and EXPECT_NONFATAL_FAILURE
// run a statement whose failures count for the check instead of the test; the check fails
// unless one of them contains the text.
#pragma once

#include <string>

#include "gtest/gtest.h"
#include "report/failure/expectations.h"

namespace testing::internal {

// While it lives, the failures of the calling thread's test go to the expectation, and do not
// count for HasFailure() either.
class ExpectedFailures {
 public:
  ExpectedFailures(const char* substring, const char* file, int line);
  ExpectedFailures(const ExpectedFailures&) = delete;
  ExpectedFailures& operator=(const ExpectedFailures&) = delete;
  ~ExpectedFailures();

 private:
  int fatal_;
  int nonfatal_;
  report::failure::ExpectFailure expect_;
};

}  // namespace testing::internal

#define GTEST_DETAIL_EXPECT_FAILURE(statement, substring)                                      \
  do {                                                                                         \
    const ::testing::internal::ExpectedFailures gtest_expected(substring, __FILE__, __LINE__); \
    [&] { statement; }();                                                                      \
  } while (false)

#define EXPECT_FATAL_FAILURE(statement, substring) GTEST_DETAIL_EXPECT_FAILURE(statement, substring)
#define EXPECT_NONFATAL_FAILURE(statement, substring) \
  GTEST_DETAIL_EXPECT_FAILURE(statement, substring)
#define EXPECT_FATAL_FAILURE_ON_ALL_THREADS(statement, substring) \
  GTEST_DETAIL_EXPECT_FAILURE(statement, substring)
#define EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(statement, substring) \
  GTEST_DETAIL_EXPECT_FAILURE(statement, substring)
