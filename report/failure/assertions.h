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
//   TR_ASSERT_NEAR_REL(left, right, relative)      ... <= relative * max(|left|, |right|)
//   TR_ASSERT_NEAR_ULPS(left, right, max_ulps)     at most max_ulps floats or doubles apart
//   TR_ASSERT_THROWS(statement, ExceptionType)     throws something caught as ExceptionType
//   TR_ASSERT_ANY_THROW(statement)                 throws anything
//   TR_ASSERT_THROWS_MESSAGE(statement, T, text)   ... whose what() equals the text; also
//                                                  _CONTAINS, _MATCHES (a regex), _WITH (a matcher)
//   TR_ASSERT_NO_THROW(statement)                  throws nothing
//   TR_ASSERT_CONTAINS(text, part)                 the text contains the part
//   TR_ASSERT_THAT(value, matcher)                 the value matches (report/failure/matchers.h)
//
//   TR_CHECK(a == b), TR_REQUIRE(x < limit)        the expression holds, its operands shown;
//                                                  CHECK goes on, REQUIRE ends the test
//   TR_FAIL(message)                               fails the test with the message
//   TR_CHECKED_ADD(a, b)                           a + b, failing when the sum overflows
//
// A message may also be streamed into every one, `TR_EXPECT_EQ(a, b) << "row " << i;`; it
// follows the message argument directly. TR_SCOPED_TRACE, TR_INFO and TR_CAPTURE add context
// that failures show while the enclosing block runs (report/failure/context.h).
//
// Values are shown with render_debug (report/failure/render_debug.h). Comparisons compare C
// strings by content.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "report/failure/approx.h"
#include "report/failure/check.h"
#include "report/failure/context.h"
#include "report/failure/decompose.h"
#include "report/failure/expectations.h"
#include "report/failure/failure.h"
#include "report/failure/matchers.h"
#include "report/failure/message_stream.h"
#include "report/failure/render_debug.h"

#if !defined(__clang__)
#include <source_location>
#endif

#define TR_ASSERT(condition, ...) \
  TR_DETAIL_ASSERT_CONDITION("TR_ASSERT(", TR_DETAIL_FATAL, condition, __VA_ARGS__)
#define TR_EXPECT(condition, ...) \
  TR_DETAIL_ASSERT_CONDITION("TR_EXPECT(", TR_DETAIL_NONFATAL, condition, __VA_ARGS__)

#define TR_ASSERT_EQ(left, right, ...) \
  TR_DETAIL_ASSERT_COMPARE("TR_ASSERT_EQ(", TR_DETAIL_FATAL, Equal, left, right, __VA_ARGS__)
#define TR_ASSERT_NE(left, right, ...) \
  TR_DETAIL_ASSERT_COMPARE("TR_ASSERT_NE(", TR_DETAIL_FATAL, NotEqual, left, right, __VA_ARGS__)
#define TR_ASSERT_LT(left, right, ...) \
  TR_DETAIL_ASSERT_COMPARE("TR_ASSERT_LT(", TR_DETAIL_FATAL, Less, left, right, __VA_ARGS__)
#define TR_ASSERT_LE(left, right, ...) \
  TR_DETAIL_ASSERT_COMPARE("TR_ASSERT_LE(", TR_DETAIL_FATAL, LessEqual, left, right, __VA_ARGS__)
#define TR_ASSERT_GT(left, right, ...) \
  TR_DETAIL_ASSERT_COMPARE("TR_ASSERT_GT(", TR_DETAIL_FATAL, Greater, left, right, __VA_ARGS__)
#define TR_ASSERT_GE(left, right, ...) \
  TR_DETAIL_ASSERT_COMPARE("TR_ASSERT_GE(", TR_DETAIL_FATAL, GreaterEqual, left, right, __VA_ARGS__)
#define TR_EXPECT_EQ(left, right, ...) \
  TR_DETAIL_ASSERT_COMPARE("TR_EXPECT_EQ(", TR_DETAIL_NONFATAL, Equal, left, right, __VA_ARGS__)
#define TR_EXPECT_NE(left, right, ...) \
  TR_DETAIL_ASSERT_COMPARE("TR_EXPECT_NE(", TR_DETAIL_NONFATAL, NotEqual, left, right, __VA_ARGS__)
#define TR_EXPECT_LT(left, right, ...) \
  TR_DETAIL_ASSERT_COMPARE("TR_EXPECT_LT(", TR_DETAIL_NONFATAL, Less, left, right, __VA_ARGS__)
#define TR_EXPECT_LE(left, right, ...) \
  TR_DETAIL_ASSERT_COMPARE("TR_EXPECT_LE(", TR_DETAIL_NONFATAL, LessEqual, left, right, __VA_ARGS__)
#define TR_EXPECT_GT(left, right, ...) \
  TR_DETAIL_ASSERT_COMPARE("TR_EXPECT_GT(", TR_DETAIL_NONFATAL, Greater, left, right, __VA_ARGS__)
#define TR_EXPECT_GE(left, right, ...)                                                     \
  TR_DETAIL_ASSERT_COMPARE("TR_EXPECT_GE(", TR_DETAIL_NONFATAL, GreaterEqual, left, right, \
                           __VA_ARGS__)

#define TR_ASSERT_NEAR(left, right, tolerance, ...)                                       \
  TR_DETAIL_ASSERT_NEAR("TR_ASSERT_NEAR(", TR_DETAIL_FATAL, near, left, right, tolerance, \
                        __VA_ARGS__)
#define TR_EXPECT_NEAR(left, right, tolerance, ...)                                          \
  TR_DETAIL_ASSERT_NEAR("TR_EXPECT_NEAR(", TR_DETAIL_NONFATAL, near, left, right, tolerance, \
                        __VA_ARGS__)
#define TR_ASSERT_NEAR_REL(left, right, relative, ...)                                           \
  TR_DETAIL_ASSERT_NEAR("TR_ASSERT_NEAR_REL(", TR_DETAIL_FATAL, near_rel, left, right, relative, \
                        __VA_ARGS__)
#define TR_EXPECT_NEAR_REL(left, right, relative, ...)                                    \
  TR_DETAIL_ASSERT_NEAR("TR_EXPECT_NEAR_REL(", TR_DETAIL_NONFATAL, near_rel, left, right, \
                        relative, __VA_ARGS__)
#define TR_ASSERT_NEAR_ULPS(left, right, max_ulps, ...)                                            \
  TR_DETAIL_ASSERT_NEAR("TR_ASSERT_NEAR_ULPS(", TR_DETAIL_FATAL, near_ulps, left, right, max_ulps, \
                        __VA_ARGS__)
#define TR_EXPECT_NEAR_ULPS(left, right, max_ulps, ...)                                     \
  TR_DETAIL_ASSERT_NEAR("TR_EXPECT_NEAR_ULPS(", TR_DETAIL_NONFATAL, near_ulps, left, right, \
                        max_ulps, __VA_ARGS__)

// The statement may be any statement; one with a comma outside parentheses (a braced list)
// goes in parentheses. The exception type may be a reference or cv-qualified; the handler
// catches it as `const T&` of the plain type.
#define TR_ASSERT_THROWS(statement, exception, ...) \
  TR_DETAIL_ASSERT_THROWS("TR_ASSERT_THROWS(", TR_DETAIL_FATAL, statement, exception, __VA_ARGS__)
#define TR_EXPECT_THROWS(statement, exception, ...)                                      \
  TR_DETAIL_ASSERT_THROWS("TR_EXPECT_THROWS(", TR_DETAIL_NONFATAL, statement, exception, \
                          __VA_ARGS__)
#define TR_ASSERT_ANY_THROW(statement, ...) \
  TR_DETAIL_ASSERT_ANY_THROW("TR_ASSERT_ANY_THROW(", TR_DETAIL_FATAL, statement, __VA_ARGS__)
#define TR_EXPECT_ANY_THROW(statement, ...) \
  TR_DETAIL_ASSERT_ANY_THROW("TR_EXPECT_ANY_THROW(", TR_DETAIL_NONFATAL, statement, __VA_ARGS__)

// The statement throws the type, and the what() text of what it threw equals the text, contains
// it, or matches the regular expression as a whole (ECMAScript syntax).
#define TR_ASSERT_THROWS_MESSAGE(statement, exception, text, ...)                           \
  TR_DETAIL_THROWS_WHAT("TR_ASSERT_THROWS_MESSAGE(", TR_DETAIL_FATAL, statement, exception, \
                        equals, "with message", text, __VA_ARGS__)
#define TR_EXPECT_THROWS_MESSAGE(statement, exception, text, ...)                              \
  TR_DETAIL_THROWS_WHAT("TR_EXPECT_THROWS_MESSAGE(", TR_DETAIL_NONFATAL, statement, exception, \
                        equals, "with message", text, __VA_ARGS__)
#define TR_ASSERT_THROWS_CONTAINS(statement, exception, text, ...)                           \
  TR_DETAIL_THROWS_WHAT("TR_ASSERT_THROWS_CONTAINS(", TR_DETAIL_FATAL, statement, exception, \
                        substring, "with message containing", text, __VA_ARGS__)
#define TR_EXPECT_THROWS_CONTAINS(statement, exception, text, ...)                              \
  TR_DETAIL_THROWS_WHAT("TR_EXPECT_THROWS_CONTAINS(", TR_DETAIL_NONFATAL, statement, exception, \
                        substring, "with message containing", text, __VA_ARGS__)
#define TR_ASSERT_THROWS_MATCHES(statement, exception, pattern, ...)                        \
  TR_DETAIL_THROWS_WHAT("TR_ASSERT_THROWS_MATCHES(", TR_DETAIL_FATAL, statement, exception, \
                        matches_regex, "with message matching", pattern, __VA_ARGS__)
#define TR_EXPECT_THROWS_MATCHES(statement, exception, pattern, ...)                           \
  TR_DETAIL_THROWS_WHAT("TR_EXPECT_THROWS_MATCHES(", TR_DETAIL_NONFATAL, statement, exception, \
                        matches_regex, "with message matching", pattern, __VA_ARGS__)
// The what() text of the exception matches the matcher (report/failure/matchers.h).
#define TR_ASSERT_THROWS_WITH(statement, exception, matcher, ...)                                 \
  TR_DETAIL_THROWS_THAT("TR_ASSERT_THROWS_WITH(", TR_DETAIL_FATAL, statement, exception, matcher, \
                        __VA_ARGS__)
#define TR_EXPECT_THROWS_WITH(statement, exception, matcher, ...)                           \
  TR_DETAIL_THROWS_THAT("TR_EXPECT_THROWS_WITH(", TR_DETAIL_NONFATAL, statement, exception, \
                        matcher, __VA_ARGS__)

#define TR_ASSERT_NO_THROW(statement, ...) \
  TR_DETAIL_ASSERT_NO_THROW("TR_ASSERT_NO_THROW(", TR_DETAIL_FATAL, statement, __VA_ARGS__)
#define TR_EXPECT_NO_THROW(statement, ...) \
  TR_DETAIL_ASSERT_NO_THROW("TR_EXPECT_NO_THROW(", TR_DETAIL_NONFATAL, statement, __VA_ARGS__)

// The expression holds; a comparison shows both operands, anything else its value.
// TR_CHECK reports and goes on, TR_REQUIRE ends the test. The message is streamed in.
#define TR_CHECK(...) TR_DETAIL_CHECK("TR_CHECK(", TR_DETAIL_NONFATAL, __VA_ARGS__)
#define TR_REQUIRE(...) TR_DETAIL_CHECK("TR_REQUIRE(", TR_DETAIL_FATAL, __VA_ARGS__)

// The value matches the matcher (report/failure/matchers.h).
#define TR_ASSERT_THAT(value, matcher, ...) \
  TR_DETAIL_ASSERT_THAT("TR_ASSERT_THAT(", TR_DETAIL_FATAL, value, matcher, __VA_ARGS__)
#define TR_EXPECT_THAT(value, matcher, ...) \
  TR_DETAIL_ASSERT_THAT("TR_EXPECT_THAT(", TR_DETAIL_NONFATAL, value, matcher, __VA_ARGS__)

#define TR_ASSERT_CONTAINS(text, part, ...) \
  TR_DETAIL_ASSERT_CONTAINS("TR_ASSERT_CONTAINS(", TR_DETAIL_FATAL, text, part, __VA_ARGS__)
#define TR_EXPECT_CONTAINS(text, part, ...) \
  TR_DETAIL_ASSERT_CONTAINS("TR_EXPECT_CONTAINS(", TR_DETAIL_NONFATAL, text, part, __VA_ARGS__)

// Fails the test with the message, a text of any kind, where the macro stands.
#define TR_FAIL(message)                                            \
  TR_DETAIL_FATAL(::report::failure::detail::failed_text(),         \
                  ::report::failure::detail::message_view(message), \
                  TR_DETAIL_HERE_IN("TR_FAIL(", {#message})) = TR_DETAIL_STREAM

// a + b of integers; a sum that does not fit their type fails the test with "attempt to add with
// overflow" where the macro stands.
#define TR_CHECKED_ADD(a, b) \
  (::report::failure::checked_add)((a), (b), TR_DETAIL_HERE_IN("TR_CHECKED_ADD(", {#a, #b}))

// Context shown with every failure of the thread while the enclosing block runs
// (report/failure/context.h): TR_SCOPED_TRACE("row " << i) shows "FILE:LINE: row 3",
// TR_INFO("row " << i) "row 3", TR_CAPTURE(i, name) "i := 3" and "name := \"x\"".
#define TR_SCOPED_TRACE(...)                                              \
  const ::report::failure::ScopedContext TR_DETAIL_JOIN(                  \
      tr_detail_context_, __COUNTER__)(::report::failure::detail::traced( \
      TR_DETAIL_HERE(), ::report::failure::detail::MessageStream() << __VA_ARGS__))
#define TR_INFO(...)                                                                      \
  const ::report::failure::ScopedContext TR_DETAIL_JOIN(tr_detail_context_, __COUNTER__)( \
      (::report::failure::detail::MessageStream() << __VA_ARGS__).text())
#define TR_CAPTURE(...)                                                                   \
  const ::report::failure::ScopedContext TR_DETAIL_JOIN(tr_detail_context_, __COUNTER__)( \
      ::report::failure::detail::captured(#__VA_ARGS__, __VA_ARGS__))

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

// Raises a failure with the given message and the calling thread's context (context.h) at the
// location.
[[noreturn]] void fail_at(std::string message, SourceLocation location);
// Raises "attempt to add with overflow" at the location.
[[noreturn]] void fail_overflow(SourceLocation location);

// The lowercase assert_equal and assert_not_equal.
template <class L, class R>
void check_comparison(bool want_equal, Operands<L, R> operands, SourceLocation location,
                      std::optional<std::string> message = std::nullopt) {
  const auto failed = want_equal ? comparison_check<Comparison::Equal>(operands)
                                 : comparison_check<Comparison::NotEqual>(operands);
  if (failed)
    fail_at(failed->message(message), location);
}

// a + b, raising "attempt to add with overflow" at the location when the sum does not fit.
template <class T>
T checked_add(T a, T b, SourceLocation location) {
  T sum;
  if (__builtin_add_overflow(a, b, &sum))
    fail_overflow(location);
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

// Every assertion is one statement that ends in an expression, so that a message can be
// streamed into it, and that stays one statement under an if without braces: the switch keeps a
// following else from pairing with the macro's own if.
#define TR_DETAIL_ELSE_BLOCKER \
  switch (0)                   \
  case 0:                      \
  default:
#define TR_DETAIL_FATAL ::report::failure::detail::FatalReport
#define TR_DETAIL_NONFATAL ::report::failure::detail::NonFatalReport
#define TR_DETAIL_STREAM ::report::failure::detail::MessageStart()
#define TR_DETAIL_MESSAGE(...) __VA_OPT__(, ::report::failure::detail::message_view(__VA_ARGS__))
#define TR_DETAIL_JOIN(a, b) TR_DETAIL_JOIN_TOKENS(a, b)
#define TR_DETAIL_JOIN_TOKENS(a, b) a##b

#define TR_DETAIL_ASSERT_CONDITION(macro, reporter, condition, ...)                             \
  TR_DETAIL_ELSE_BLOCKER                                                                        \
  if (static_cast<bool>(condition)) {                                                           \
  } else                                                                                        \
    reporter(                                                                                   \
        ::report::failure::detail::failed_condition(#condition) TR_DETAIL_MESSAGE(__VA_ARGS__), \
        TR_DETAIL_HERE_IN(macro, {#condition, TR_DETAIL_TEXT(__VA_ARGS__)})) = TR_DETAIL_STREAM

// The operands are evaluated once, in the order written, in the same expression as the check,
// which renders their values when it fails: whatever temporaries they refer into are alive for
// both. The message is evaluated afterwards, only for a failed check.
#define TR_DETAIL_ASSERT_COMPARE(macro, reporter, op, left, right, ...)                            \
  TR_DETAIL_ELSE_BLOCKER                                                                           \
  if (auto tr_detail_failed =                                                                      \
          ::report::failure::comparison_check<::report::failure::Comparison::op>(                  \
              ::report::failure::Operands{(left), (right)});                                       \
      !tr_detail_failed) {                                                                         \
  } else                                                                                           \
    reporter(                                                                                      \
        ::report::failure::detail::failed_check(*tr_detail_failed) TR_DETAIL_MESSAGE(__VA_ARGS__), \
        TR_DETAIL_HERE_IN(macro, {#left, #right, TR_DETAIL_TEXT(__VA_ARGS__)})) = TR_DETAIL_STREAM

#define TR_DETAIL_ASSERT_NEAR(macro, reporter, kind, left, right, bound, ...)                  \
  TR_DETAIL_ELSE_BLOCKER                                                                       \
  if (auto tr_detail_failed = ::report::failure::kind##_check(                                 \
          ::report::failure::BoundedOperands{(left), (right), (bound)});                       \
      !tr_detail_failed) {                                                                     \
  } else                                                                                       \
    reporter(::report::failure::detail::failed_check(*tr_detail_failed)                        \
                 TR_DETAIL_MESSAGE(__VA_ARGS__),                                               \
             TR_DETAIL_HERE_IN(macro, {#left, #right, #bound, TR_DETAIL_TEXT(__VA_ARGS__)})) = \
        TR_DETAIL_STREAM

// What a statement threw, judged inside the handler that caught it. The failed branch is
// reached by a jump to the label (named like the variable, in the labels' own namespace) in
// front of the report, so that the macro still ends in the report's expression. A Failure
// raised by the statement (a failed assertion in it) goes on ending the test. The texts are
// taken where the arguments are as written.
#define TR_DETAIL_ASSERT_THROWS(macro, reporter, statement, exception, ...)                       \
  TR_DETAIL_THROWS_AS(TR_DETAIL_JOIN(tr_detail_throws_, __COUNTER__), macro, reporter, statement, \
                      #statement, exception, #exception, , , "", "", __VA_ARGS__)

// A requirement on what() of the caught exception: the matcher made from the text.
#define TR_DETAIL_THROWS_WHAT(macro, reporter, statement, exception, matcher, requirement, text,  \
                              ...)                                                                \
  TR_DETAIL_THROWS_AS(TR_DETAIL_JOIN(tr_detail_throws_, __COUNTER__), macro, reporter, statement, \
                      #statement, exception, #exception, what,                                    \
                      ::report::failure::matchers::matcher(text), #text, requirement " " #text,   \
                      __VA_ARGS__)

#define TR_DETAIL_THROWS_THAT(macro, reporter, statement, exception, matcher, ...)                \
  TR_DETAIL_THROWS_AS(TR_DETAIL_JOIN(tr_detail_throws_, __COUNTER__), macro, reporter, statement, \
                      #statement, exception, #exception, what, (matcher), #matcher,               \
                      "with message that " #matcher, __VA_ARGS__)

#define TR_DETAIL_THROWS_AS(id, macro, reporter, statement, statement_text, exception,             \
                            exception_text, judge, matcher, matcher_text, requirement, ...)        \
  TR_DETAIL_ELSE_BLOCKER                                                                           \
  if (::report::failure::detail::ThrowOutcome id{}) {                                              \
    try {                                                                                          \
      statement;                                                                                   \
    } catch (const ::std::remove_cvref_t<exception>& tr_detail_caught) {                           \
      id.caught(TR_DETAIL_JUDGE_##judge(tr_detail_caught, matcher));                               \
    } catch (...) {                                                                                \
      id.caught_other();                                                                           \
    }                                                                                              \
    if (id.failed())                                                                               \
      goto id;                                                                                     \
  } else                                                                                           \
  id:                                                                                              \
    reporter(::report::failure::detail::failed_throws(statement_text, exception_text, requirement, \
                                                      id.thrown()) TR_DETAIL_MESSAGE(__VA_ARGS__), \
             TR_DETAIL_HERE_IN(macro, {statement_text, exception_text, matcher_text,               \
                                       TR_DETAIL_TEXT(__VA_ARGS__)})) = TR_DETAIL_STREAM

#define TR_DETAIL_JUDGE_(caught, matcher) (static_cast<void>(caught), true)
#define TR_DETAIL_JUDGE_what(caught, matcher) \
  ::report::failure::detail::what_matches(caught, matcher)

// Anything passes but a Failure, which goes on ending the test.
#define TR_DETAIL_ASSERT_ANY_THROW(macro, reporter, statement, ...)                               \
  TR_DETAIL_ANY_THROW(TR_DETAIL_JOIN(tr_detail_throws_, __COUNTER__), macro, reporter, statement, \
                      #statement, __VA_ARGS__)
#define TR_DETAIL_ANY_THROW(id, macro, reporter, statement, statement_text, ...)           \
  TR_DETAIL_ELSE_BLOCKER                                                                   \
  if (::report::failure::detail::ThrowOutcome id{}) {                                      \
    try {                                                                                  \
      statement;                                                                           \
    } catch (const ::report::failure::Failure&) {                                          \
      throw;                                                                               \
    } catch (...) {                                                                        \
      id.caught(true);                                                                     \
    }                                                                                      \
    if (id.failed())                                                                       \
      goto id;                                                                             \
  } else                                                                                   \
  id:                                                                                      \
    reporter(::report::failure::detail::failed_throws(statement_text, "", "", id.thrown()) \
                 TR_DETAIL_MESSAGE(__VA_ARGS__),                                           \
             TR_DETAIL_HERE_IN(macro, {statement_text, TR_DETAIL_TEXT(__VA_ARGS__)})) =    \
        TR_DETAIL_STREAM

#define TR_DETAIL_ASSERT_NO_THROW(macro, reporter, statement, ...)                               \
  TR_DETAIL_NO_THROW(TR_DETAIL_JOIN(tr_detail_throws_, __COUNTER__), macro, reporter, statement, \
                     #statement, __VA_ARGS__)
#define TR_DETAIL_NO_THROW(id, macro, reporter, statement, statement_text, ...)         \
  TR_DETAIL_ELSE_BLOCKER                                                                \
  if (::report::failure::detail::ThrowOutcome id{}) {                                   \
    try {                                                                               \
      statement;                                                                        \
    } catch (...) {                                                                     \
      id.caught_other();                                                                \
      goto id;                                                                          \
    }                                                                                   \
  } else                                                                                \
  id:                                                                                   \
    reporter(::report::failure::detail::failed_no_throw(statement_text, id.thrown())    \
                 TR_DETAIL_MESSAGE(__VA_ARGS__),                                        \
             TR_DETAIL_HERE_IN(macro, {statement_text, TR_DETAIL_TEXT(__VA_ARGS__)})) = \
        TR_DETAIL_STREAM

#define TR_DETAIL_ASSERT_CONTAINS(macro, reporter, text, part, ...)                                \
  TR_DETAIL_ELSE_BLOCKER                                                                           \
  if (auto tr_detail_failed =                                                                      \
          ::report::failure::contains_check(::report::failure::Operands{(text), (part)});          \
      !tr_detail_failed) {                                                                         \
  } else                                                                                           \
    reporter(                                                                                      \
        ::report::failure::detail::failed_check(*tr_detail_failed) TR_DETAIL_MESSAGE(__VA_ARGS__), \
        TR_DETAIL_HERE_IN(macro, {#text, #part, TR_DETAIL_TEXT(__VA_ARGS__)})) = TR_DETAIL_STREAM

#define TR_DETAIL_ASSERT_THAT(macro, reporter, value, matcher, ...)                          \
  TR_DETAIL_ELSE_BLOCKER                                                                     \
  if (auto tr_detail_failed =                                                                \
          ::report::failure::matcher_check(::report::failure::Operands{(value), (matcher)}); \
      !tr_detail_failed) {                                                                   \
  } else                                                                                     \
    reporter(::report::failure::detail::failed_check(*tr_detail_failed)                      \
                 TR_DETAIL_MESSAGE(__VA_ARGS__),                                             \
             TR_DETAIL_HERE_IN(macro, {#value, #matcher, TR_DETAIL_TEXT(__VA_ARGS__)})) =    \
        TR_DETAIL_STREAM

#define TR_DETAIL_CHECK(macro, reporter, ...)                                     \
  TR_DETAIL_ELSE_BLOCKER                                                          \
  if (auto tr_detail_failed = ::report::failure::expression_check(                \
          #__VA_ARGS__, ::report::failure::detail::Decomposer{} <=> __VA_ARGS__); \
      !tr_detail_failed) {                                                        \
  } else                                                                          \
    reporter(::report::failure::detail::failed_check(*tr_detail_failed),          \
             TR_DETAIL_HERE_IN(macro, {#__VA_ARGS__})) = TR_DETAIL_STREAM
