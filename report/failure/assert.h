// Assertions for test code. Each records where it is written and, on failure, raises a failure
// whose message shows both operands:
//
//   assertion `left == right` failed: optional message
//     left: 24
//    right: 0
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "report/failure/failure.h"
#include "report/failure/render_debug.h"

#if !defined(__clang__)
#include <source_location>
#endif

namespace report::failure {

// The message of a failed equality or inequality assertion, without a trailing line feed.
std::string assertion_message(std::string_view op, std::string_view left, std::string_view right,
                              const std::optional<std::string>& message);

template <class L, class R>
void check_comparison(bool want_equal, const L& left, const R& right, SourceLocation location,
                      std::optional<std::string> message = std::nullopt) {
  if ((left == right) == want_equal)
    return;
  raise_failure(
      assertion_message(want_equal ? "==" : "!=", render_debug(left), render_debug(right), message),
      location);
}

// a + b, raising "attempt to add with overflow" at the location when the sum does not fit.
template <class T>
T checked_add(T a, T b, SourceLocation location) {
  T sum;
  if (__builtin_add_overflow(a, b, &sum)) {
    raise_failure(std::string_view("attempt to add with overflow"), location);
  }
  return sum;
}

// Raises a failure with the given message at the location.
[[noreturn]] void fail_at(std::string message, SourceLocation location);

}  // namespace report::failure

// The position of the macro that expands this.
#if defined(__clang__)
#define REPORT_HERE()                                                              \
  (::report::failure::SourceLocation{__builtin_FILE(),                             \
                                     static_cast<std::uint32_t>(__builtin_LINE()), \
                                     static_cast<std::uint32_t>(__builtin_COLUMN())})
#else
#define REPORT_HERE()                                                               \
  (::report::failure::SourceLocation{::std::source_location::current().file_name(), \
                                     ::std::source_location::current().line(),      \
                                     ::std::source_location::current().column()})
#endif

// assert_equal(left, right) or assert_equal(left, right, "message").
#define assert_equal(left, right, ...)                       \
  ::report::failure::check_comparison(true, (left), (right), \
                                      REPORT_HERE() __VA_OPT__(, __VA_ARGS__))
#define assert_not_equal(left, right, ...)                    \
  ::report::failure::check_comparison(false, (left), (right), \
                                      REPORT_HERE() __VA_OPT__(, __VA_ARGS__))
// Fails with the message when the condition is false.
#define assert_true(condition, ...)                                                                \
  ((condition)                                                                                     \
       ? void()                                                                                    \
       : ::report::failure::fail_at(std::string("assertion failed: " #condition)                   \
                                        __VA_OPT__(+std::string(": ") + std::string(__VA_ARGS__)), \
                                    REPORT_HERE()))
// a + b with overflow detection at the position of the macro.
#define checked_add(a, b) ::report::failure::checked_add((a), (b), REPORT_HERE())
// Fails with the message.
#define fail_test(message) ::report::failure::fail_at((message), REPORT_HERE())
