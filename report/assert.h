// The assertions of the exercise programs: every TR_ assertion of report/failure/assertions.h,
// and the older lowercase forms the exercises are written with:
//
//   assert_equal(left, right)            assert_equal(left, right, "message")
//   assert_not_equal(left, right)        assert_not_equal(left, right, "message")
//   assert_true(condition)               assert_true(condition, "message")
//   fail_test(message)                   checked_add(a, b)
//
// They are macros with plain names, so a test file that includes this header cannot use those
// names for anything else; new test code includes runner/testing.h and writes TR_ASSERT_EQ,
// TR_ASSERT, TR_FAIL and TR_CHECKED_ADD instead. The failure type and raise_failure are
// reachable under report:: as well, as test code has always named them.
#pragma once

#include <string>

#include "report/failure/assertions.h"

namespace report {
using failure::Failure;
using failure::raise_failure;
using failure::SourceLocation;
}  // namespace report

// assert_equal(left, right) or assert_equal(left, right, "message").
#define assert_equal(left, right, ...)                                                 \
  ::report::failure::check_comparison(                                                 \
      true, ::report::failure::Operands{(left), (right)},                              \
      TR_DETAIL_HERE_IN("assert_equal(", {#left, #right, TR_DETAIL_TEXT(__VA_ARGS__)}) \
          __VA_OPT__(, __VA_ARGS__))
#define assert_not_equal(left, right, ...)                                                 \
  ::report::failure::check_comparison(                                                     \
      false, ::report::failure::Operands{(left), (right)},                                 \
      TR_DETAIL_HERE_IN("assert_not_equal(", {#left, #right, TR_DETAIL_TEXT(__VA_ARGS__)}) \
          __VA_OPT__(, __VA_ARGS__))
// Fails with the message when the condition is false.
#define assert_true(condition, ...)                                         \
  ((condition)                                                              \
       ? void()                                                             \
       : ::report::failure::fail_at(                                        \
             std::string("assertion failed: " #condition)                   \
                 __VA_OPT__(+std::string(": ") + std::string(__VA_ARGS__)), \
             TR_DETAIL_HERE_IN("assert_true(", {#condition, TR_DETAIL_TEXT(__VA_ARGS__)})))
// a + b with overflow detection at the position of the macro.
#define checked_add(a, b) \
  ::report::failure::checked_add((a), (b), TR_DETAIL_HERE_IN("checked_add(", {#a, #b}))
// Fails with the message.
#define fail_test(message) \
  ::report::failure::fail_at((message), TR_DETAIL_HERE_IN("fail_test(", {#message}))
