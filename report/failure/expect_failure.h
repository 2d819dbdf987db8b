// Checking code that fails: TR_EXPECT_FAILURE(statement, substring) runs the statement and
// passes when a failure containing the substring was raised (or an expectation failed) while it
// ran, on any thread of the test; those failures are reported, but do not fail the test. A
// failed assertion ends the statement there. Otherwise it fails like any TR_EXPECT_*:
//
//   TR_EXPECT_FAILURE(check_sorted({3, 1}), "not sorted");
//
// report::failure::ExpectFailure (runner::ExpectFailure) is the same as a scope.
#pragma once

#include "report/failure/assertions.h"
#include "report/failure/expectations.h"
#include "report/failure/failure.h"

#define TR_EXPECT_FAILURE(statement, substring)                                          \
  do {                                                                                   \
    const ::report::failure::ExpectFailure tr_detail_expect_failure(                     \
        (substring), TR_DETAIL_HERE_IN("TR_EXPECT_FAILURE(", {#statement, #substring})); \
    try {                                                                                \
      statement;                                                                         \
    } catch (const ::report::failure::Failure&) {                                        \
    }                                                                                    \
  } while (false)
