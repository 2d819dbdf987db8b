// Assertions for test code. Each records the file, line and column where it is written and, on
// failure, reports a message that shows the values:
//
//   assertion `left == right` failed: optional message
//     left: 24
//    right: 0
//
// TR_ASSERT_* raise a failure, which ends the test. TR_EXPECT_* report the same failure and let
// the test go on; the test fails when it ends (report/failure/expectations.h). Every one takes
// an optional message last, evaluated only when the check fails:
//
//   TR_ASSERT(condition)                           TR_EXPECT(condition)
//   TR_ASSERT_EQ(left, right)                      TR_EXPECT_EQ, also _NE, _LT, _LE, _GT, _GE
//   TR_ASSERT_NEAR(left, right, tolerance)         |left - right| <= tolerance
//   TR_ASSERT_NEAR_ULPS(left, right, max_ulps)     at most max_ulps floats or doubles apart
//   TR_ASSERT_THROWS(statement, ExceptionType)     throws something caught as ExceptionType
//   TR_ASSERT_NO_THROW(statement)                  throws nothing
//   TR_ASSERT_CONTAINS(text, part)                 the text contains the part
//
//   TR_FAIL(message)                               fails the test with the message
//   TR_CHECKED_ADD(a, b)                           a + b, failing when the sum overflows
//
// Values are shown with render_debug (report/failure/render_debug.h). Comparisons compare C
// strings by content.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "report/failure/check.h"
#include "report/failure/expectations.h"
#include "report/failure/failure.h"
#include "report/failure/render_debug.h"

#if !defined(__clang__)
#include <source_location>
#endif

#define TR_ASSERT(condition, ...) \
  TR_DETAIL_ASSERT_CONDITION("TR_ASSERT(", ::report::failure::fail_at, condition, __VA_ARGS__)
#define TR_EXPECT(condition, ...)                                                         \
  TR_DETAIL_ASSERT_CONDITION("TR_EXPECT(", ::report::failure::record_expectation_failure, \
                             condition, __VA_ARGS__)

#define TR_ASSERT_EQ(left, right, ...)                                                      \
  TR_DETAIL_ASSERT_COMPARE("TR_ASSERT_EQ(", ::report::failure::fail_at, Equal, left, right, \
                           __VA_ARGS__)
#define TR_ASSERT_NE(left, right, ...)                                                         \
  TR_DETAIL_ASSERT_COMPARE("TR_ASSERT_NE(", ::report::failure::fail_at, NotEqual, left, right, \
                           __VA_ARGS__)
#define TR_ASSERT_LT(left, right, ...)                                                     \
  TR_DETAIL_ASSERT_COMPARE("TR_ASSERT_LT(", ::report::failure::fail_at, Less, left, right, \
                           __VA_ARGS__)
#define TR_ASSERT_LE(left, right, ...)                                                          \
  TR_DETAIL_ASSERT_COMPARE("TR_ASSERT_LE(", ::report::failure::fail_at, LessEqual, left, right, \
                           __VA_ARGS__)
#define TR_ASSERT_GT(left, right, ...)                                                        \
  TR_DETAIL_ASSERT_COMPARE("TR_ASSERT_GT(", ::report::failure::fail_at, Greater, left, right, \
                           __VA_ARGS__)
#define TR_ASSERT_GE(left, right, ...)                                                             \
  TR_DETAIL_ASSERT_COMPARE("TR_ASSERT_GE(", ::report::failure::fail_at, GreaterEqual, left, right, \
                           __VA_ARGS__)
#define TR_EXPECT_EQ(left, right, ...)                                                            \
  TR_DETAIL_ASSERT_COMPARE("TR_EXPECT_EQ(", ::report::failure::record_expectation_failure, Equal, \
                           left, right, __VA_ARGS__)
#define TR_EXPECT_NE(left, right, ...)                                                     \
  TR_DETAIL_ASSERT_COMPARE("TR_EXPECT_NE(", ::report::failure::record_expectation_failure, \
                           NotEqual, left, right, __VA_ARGS__)
#define TR_EXPECT_LT(left, right, ...)                                                           \
  TR_DETAIL_ASSERT_COMPARE("TR_EXPECT_LT(", ::report::failure::record_expectation_failure, Less, \
                           left, right, __VA_ARGS__)
#define TR_EXPECT_LE(left, right, ...)                                                     \
  TR_DETAIL_ASSERT_COMPARE("TR_EXPECT_LE(", ::report::failure::record_expectation_failure, \
                           LessEqual, left, right, __VA_ARGS__)
#define TR_EXPECT_GT(left, right, ...)                                                     \
  TR_DETAIL_ASSERT_COMPARE("TR_EXPECT_GT(", ::report::failure::record_expectation_failure, \
                           Greater, left, right, __VA_ARGS__)
#define TR_EXPECT_GE(left, right, ...)                                                     \
  TR_DETAIL_ASSERT_COMPARE("TR_EXPECT_GE(", ::report::failure::record_expectation_failure, \
                           GreaterEqual, left, right, __VA_ARGS__)

#define TR_ASSERT_NEAR(left, right, tolerance, ...)                                       \
  TR_DETAIL_ASSERT_NEAR("TR_ASSERT_NEAR(", ::report::failure::fail_at, near, left, right, \
                        tolerance, __VA_ARGS__)
#define TR_EXPECT_NEAR(left, right, tolerance, ...)                                             \
  TR_DETAIL_ASSERT_NEAR("TR_EXPECT_NEAR(", ::report::failure::record_expectation_failure, near, \
                        left, right, tolerance, __VA_ARGS__)
#define TR_ASSERT_NEAR_ULPS(left, right, max_ulps, ...)                                      \
  TR_DETAIL_ASSERT_NEAR("TR_ASSERT_NEAR_ULPS(", ::report::failure::fail_at, near_ulps, left, \
                        right, max_ulps, __VA_ARGS__)
#define TR_EXPECT_NEAR_ULPS(left, right, max_ulps, ...)                                        \
  TR_DETAIL_ASSERT_NEAR("TR_EXPECT_NEAR_ULPS(", ::report::failure::record_expectation_failure, \
                        near_ulps, left, right, max_ulps, __VA_ARGS__)

// The statement may be any statement; one with a comma outside parentheses (a braced list)
// goes in parentheses, and so does an exception type with a comma.
#define TR_ASSERT_THROWS(statement, exception, ...)                                              \
  TR_DETAIL_ASSERT_THROWS("TR_ASSERT_THROWS(", ::report::failure::fail_at, statement, exception, \
                          __VA_ARGS__)
#define TR_EXPECT_THROWS(statement, exception, ...)                                           \
  TR_DETAIL_ASSERT_THROWS("TR_EXPECT_THROWS(", ::report::failure::record_expectation_failure, \
                          statement, exception, __VA_ARGS__)
#define TR_ASSERT_NO_THROW(statement, ...)                                                \
  TR_DETAIL_ASSERT_NO_THROW("TR_ASSERT_NO_THROW(", ::report::failure::fail_at, statement, \
                            __VA_ARGS__)
#define TR_EXPECT_NO_THROW(statement, ...)                                                        \
  TR_DETAIL_ASSERT_NO_THROW("TR_EXPECT_NO_THROW(", ::report::failure::record_expectation_failure, \
                            statement, __VA_ARGS__)

#define TR_ASSERT_CONTAINS(text, part, ...)                                                \
  TR_DETAIL_ASSERT_CONTAINS("TR_ASSERT_CONTAINS(", ::report::failure::fail_at, text, part, \
                            __VA_ARGS__)
#define TR_EXPECT_CONTAINS(text, part, ...)                                                       \
  TR_DETAIL_ASSERT_CONTAINS("TR_EXPECT_CONTAINS(", ::report::failure::record_expectation_failure, \
                            text, part, __VA_ARGS__)

// Fails the test with the message, a text of any kind, where the macro stands.
#define TR_FAIL(message) \
  ::report::failure::fail_at((message), TR_DETAIL_HERE_IN("TR_FAIL(", {#message}))

// a + b of integers; a sum that does not fit their type fails the test with "attempt to add with
// overflow" where the macro stands.
#define TR_CHECKED_ADD(a, b) \
  (::report::failure::checked_add)((a), (b), TR_DETAIL_HERE_IN("TR_CHECKED_ADD(", {#a, #b}))

namespace report::failure {

// The width of macro arguments as written: their texts joined by ", ", empty ones left out.
constexpr std::uint32_t written_width(std::initializer_list<const char*> texts) {
  std::uint32_t width = 0;
  bool first = true;
  for (const char* text : texts) {
    const auto length = static_cast<std::uint32_t>(std::string_view(text).size());
    if (length == 0)
      continue;
    width += (first ? 0 : 2) + length;
    first = false;
  }
  return width;
}

// Raises a failure with the given message at the location.
[[noreturn]] void fail_at(std::string message, SourceLocation location);

// The lowercase assert_equal and assert_not_equal.
template <class L, class R>
void check_comparison(bool want_equal, Operands<L, R> operands, SourceLocation location,
                      std::optional<std::string> message = std::nullopt) {
  const CheckResult failed = want_equal ? comparison_check<Comparison::Equal>(operands)
                                        : comparison_check<Comparison::NotEqual>(operands);
  if (failed)
    raise_failure(message ? failed.message(*message) : failed.message(), location);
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

}  // namespace report::failure

// The position of the macro that expands this. TR_DETAIL_HERE_IN(macro, {arguments}) is the
// position of an assertion macro written as `macro(arguments...)`: GCC gives the macro's own
// position, clang that of its closing parenthesis, from which the start is found by the width
// of the arguments as written (on one line, formatted as clang-format writes them).
#define TR_DETAIL_TEXT(...) #__VA_ARGS__
#if defined(__clang__)
#define TR_DETAIL_HERE()                                                           \
  (::report::failure::SourceLocation{__builtin_FILE(),                             \
                                     static_cast<std::uint32_t>(__builtin_LINE()), \
                                     static_cast<std::uint32_t>(__builtin_COLUMN())})
#define TR_DETAIL_HERE_IN(macro, ...)                                                    \
  (::report::failure::SourceLocation{__builtin_FILE(),                                   \
                                     static_cast<std::uint32_t>(__builtin_LINE()),       \
                                     static_cast<std::uint32_t>(__builtin_COLUMN()) -    \
                                         ::report::failure::written_width(__VA_ARGS__) - \
                                         static_cast<std::uint32_t>(sizeof(macro) - 1)})
#else
#define TR_DETAIL_HERE()                                                            \
  (::report::failure::SourceLocation{::std::source_location::current().file_name(), \
                                     ::std::source_location::current().line(),      \
                                     ::std::source_location::current().column()})
#define TR_DETAIL_HERE_IN(macro, ...) TR_DETAIL_HERE()
#endif

#define TR_DETAIL_ASSERT_CONDITION(macro, on_failure, condition, ...)                        \
  do {                                                                                       \
    if (!static_cast<bool>(condition))                                                       \
      on_failure(::report::failure::condition_failure(                                       \
                     #condition __VA_OPT__(, ::report::failure::message_text(__VA_ARGS__))), \
                 TR_DETAIL_HERE_IN(macro, {#condition, TR_DETAIL_TEXT(__VA_ARGS__)}));       \
  } while (false)

// The operands are evaluated once, in the order written, in the same expression as the check,
// which renders their values when it fails: whatever temporaries they refer into are alive for
// both. The message is evaluated afterwards, only for a failed check.
#define TR_DETAIL_ASSERT_COMPARE(macro, on_failure, op, left, right, ...)                 \
  do {                                                                                    \
    if (auto tr_detail_failed =                                                           \
            ::report::failure::comparison_check<::report::failure::Comparison::op>(       \
                ::report::failure::Operands{(left), (right)}))                            \
      on_failure(tr_detail_failed.message(__VA_ARGS__),                                   \
                 TR_DETAIL_HERE_IN(macro, {#left, #right, TR_DETAIL_TEXT(__VA_ARGS__)})); \
  } while (false)

#define TR_DETAIL_ASSERT_NEAR(macro, on_failure, kind, left, right, bound, ...)                   \
  do {                                                                                            \
    if (auto tr_detail_failed = ::report::failure::kind##_check(                                  \
            ::report::failure::BoundedOperands{(left), (right), (bound)}))                        \
      on_failure(tr_detail_failed.message(__VA_ARGS__),                                           \
                 TR_DETAIL_HERE_IN(macro, {#left, #right, #bound, TR_DETAIL_TEXT(__VA_ARGS__)})); \
  } while (false)

// A Failure raised by the statement (a failed assertion in it) goes on ending the test.
#define TR_DETAIL_ASSERT_THROWS(macro, on_failure, statement, exception, ...)                      \
  do {                                                                                             \
    bool tr_detail_caught = false;                                                                 \
    ::std::optional<::std::string> tr_detail_thrown;                                               \
    try {                                                                                          \
      statement;                                                                                   \
    } catch (const exception&) {                                                                   \
      tr_detail_caught = true;                                                                     \
    } catch (...) {                                                                                \
      tr_detail_thrown = ::report::failure::describe_current_exception();                          \
    }                                                                                              \
    if (!tr_detail_caught)                                                                         \
      on_failure(::report::failure::throws_failure(                                                \
                     #statement, #exception,                                                       \
                     tr_detail_thrown __VA_OPT__(, ::report::failure::message_text(__VA_ARGS__))), \
                 TR_DETAIL_HERE_IN(macro, {#statement, #exception, TR_DETAIL_TEXT(__VA_ARGS__)})); \
  } while (false)

#define TR_DETAIL_ASSERT_NO_THROW(macro, on_failure, statement, ...)                   \
  do {                                                                                 \
    ::std::optional<::std::string> tr_detail_thrown;                                   \
    try {                                                                              \
      statement;                                                                       \
    } catch (...) {                                                                    \
      tr_detail_thrown = ::report::failure::describe_current_exception();              \
    }                                                                                  \
    if (tr_detail_thrown)                                                              \
      on_failure(::report::failure::no_throw_failure(                                  \
                     #statement, *tr_detail_thrown __VA_OPT__(                         \
                                     , ::report::failure::message_text(__VA_ARGS__))), \
                 TR_DETAIL_HERE_IN(macro, {#statement, TR_DETAIL_TEXT(__VA_ARGS__)})); \
  } while (false)

#define TR_DETAIL_ASSERT_CONTAINS(macro, on_failure, text, part, ...)                       \
  do {                                                                                      \
    if (auto tr_detail_failed =                                                             \
            ::report::failure::contains_check(::report::failure::Operands{(text), (part)})) \
      on_failure(tr_detail_failed.message(__VA_ARGS__),                                     \
                 TR_DETAIL_HERE_IN(macro, {#text, #part, TR_DETAIL_TEXT(__VA_ARGS__)}));    \
  } while (false)
