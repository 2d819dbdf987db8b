// Writing tests: the header a test file includes. Tests register themselves; a program runs
// them all with runner::test_main().
//
//   #include "runner/testing.h"
//
//   TR_TEST(parser, reads_a_number) { TR_ASSERT_EQ(parse("42"), 42); }
//   TR_TEST(parser, slow_case, runner::ignore("takes a minute")) { ... }
//   TR_TEST(parser, refuses_junk, runner::should_panic("invalid digit")) { parse("4x"); }
//   TR_BENCH(parser, speed, timer) { timer.iter([] { return parse("12345"); }); }
//
//   int main() { return runner::test_main(); }
//
// A test is named "suite::name" and records the file, line and column of its name. See
// docs/writing-tests.md.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <source_location>
#include <string_view>
#include <utility>

#include "bench/bench_timer.h"
#include "report/failure/assertions.h"
#include "report/failure/expect_failure.h"
#include "report/failure/expectations.h"
#include "runner/death_test.h"
#include "runner/run_test_table.h"
#include "runner/sections.h"
#include "runner/test_options.h"

// TR_TEST(suite, name, options...) { body }: a test; options are runner::ignore(...),
// runner::should_panic(...) and runner::kind(...).
#define TR_TEST(suite, name, ...)                                                          \
  static void TR_DETAIL_BODY(suite, name)();                                               \
  TR_DETAIL_REGISTER(suite, name, "TR_TEST(", #suite "::" #name, #suite, #name,            \
                     ::report::failure::written_width({TR_DETAIL_TEXT(__VA_ARGS__)}),      \
                     (&::runner::detail::run_test<&TR_DETAIL_BODY(suite, name)>), nullptr, \
                     __VA_ARGS__)                                                          \
  static void TR_DETAIL_BODY(suite, name)()

// TR_BENCH(suite, name, timer, options...) { body using timer }: a benchmark, measured with
// --bench and run once as a test otherwise.
#define TR_BENCH(suite, name, timer, ...)                                                     \
  static void TR_DETAIL_BODY(suite, name)(::bench::BenchTimer & timer);                       \
  TR_DETAIL_REGISTER(suite, name, "TR_BENCH(", #suite "::" #name, #suite, #name,              \
                     ::report::failure::written_width({#timer, TR_DETAIL_TEXT(__VA_ARGS__)}), \
                     nullptr, (&::runner::detail::run_bench<&TR_DETAIL_BODY(suite, name)>),   \
                     __VA_ARGS__)                                                             \
  static void TR_DETAIL_BODY(suite, name)(::bench::BenchTimer & timer)

// TR_TEST_F(fixture, name, options...) { body }: a test whose body is a member function of a
// type derived from `fixture`, constructed before the body and destroyed after it, on the
// test's thread; the body reaches the fixture's members directly. Named "fixture::name". A
// fixture's `tear_down()` member, when it has one, is called after the body, also after a body
// that failed: assertions belong there rather than in the destructor, which must not throw. The
// fixture's static set_up_suite() and tear_down_suite(), when it has them, run once around the
// tests of its suite (runner/set_up.h).
#define TR_TEST_F(fixture, name, ...)                                                        \
  namespace {                                                                                \
  struct TR_DETAIL_FIXTURE(fixture, name) : fixture {                                        \
    void test_body();                                                                        \
    template <class Self>                                                                    \
    static void tr_detail_run(Self& self) {                                                  \
      if constexpr (requires { self.tear_down(); })                                          \
        ::runner::detail::run_then_tear_down([&] { self.test_body(); },                      \
                                             [&] { self.tear_down(); });                     \
      else                                                                                   \
        self.test_body();                                                                    \
    }                                                                                        \
  };                                                                                         \
  }                                                                                          \
  static void TR_DETAIL_BODY(fixture, name)() {                                              \
    TR_DETAIL_FIXTURE(fixture, name) instance;                                               \
    TR_DETAIL_FIXTURE(fixture, name)::tr_detail_run(instance);                               \
  }                                                                                          \
  TR_DETAIL_REGISTER(fixture, name, "TR_TEST_F(", #fixture "::" #name, #fixture, #name,      \
                     ::report::failure::written_width({TR_DETAIL_TEXT(__VA_ARGS__)}),        \
                     (&::runner::detail::run_test<&TR_DETAIL_BODY(fixture, name)>), nullptr, \
                     __VA_ARGS__)                                                            \
  TR_DETAIL_SUITE_MEMBER(fixture, name)                                                      \
  void TR_DETAIL_FIXTURE(fixture, name)::test_body()

// TR_TEST_EACH(suite, name, values, param, options...) { body using param }: one test per
// element of `values`, a constexpr array (or std::array) at namespace scope, named
// "suite::name::case_0", ... or "suite::name::" + the element's `name` member when it has one.
#define TR_TEST_EACH(suite, name, values, param, ...)                                            \
  static void TR_DETAIL_BODY(suite,                                                              \
                             name)(const ::runner::detail::element_of<decltype(values)>& param); \
  static constexpr auto TR_DETAIL_ID(suite, name, cases) =                                       \
      ::runner::detail::case_functions<values, &TR_DETAIL_BODY(suite, name)>();                  \
  static constexpr auto TR_DETAIL_ID(suite, name, case_names) =                                  \
      ::runner::detail::case_names<values>();                                                    \
  static constinit const ::runner::detail::RegisteredTest TR_DETAIL_ID(suite, name, record) = {  \
      #suite "::" #name,                                                                         \
      TR_DETAIL_HERE_FILE(),                                                                     \
      TR_DETAIL_HERE_LINE(),                                                                     \
      TR_DETAIL_NAME_COLUMN(                                                                     \
          "TR_TEST_EACH(", #suite, #name,                                                        \
          ::report::failure::written_width({#values, #param, TR_DETAIL_TEXT(__VA_ARGS__)})),     \
      sizeof(#name) - 1,                                                                         \
      ::runner::combine_options(__VA_ARGS__),                                                    \
      nullptr,                                                                                   \
      nullptr,                                                                                   \
      TR_DETAIL_ID(suite, name, cases).data(),                                                   \
      ::runner::detail::names_or_null(TR_DETAIL_ID(suite, name, case_names)),                    \
      static_cast<std::uint32_t>(TR_DETAIL_ID(suite, name, cases).size())};                      \
  TR_DETAIL_ENTRY(suite, name)                                                                   \
  static void TR_DETAIL_BODY(suite,                                                              \
                             name)(const ::runner::detail::element_of<decltype(values)>& param)

// ---- Implementation details ----

#define TR_DETAIL_ID(suite, name, what) tr_detail_##what##_##suite##_##name
#define TR_DETAIL_BODY(suite, name) TR_DETAIL_ID(suite, name, body)
#define TR_DETAIL_FIXTURE(fixture, name) TR_DETAIL_ID(fixture, name, fixture)

// Where the macro stands, and where the bare name starts in it: GCC gives the position of the
// macro's name, clang that of its closing parenthesis, so the name is found from either end by
// the lengths of the arguments around it, written (and formatted) as `NAME(suite, name, ...)`.
#if defined(__clang__)
#define TR_DETAIL_HERE_FILE() __builtin_FILE()
#define TR_DETAIL_HERE_LINE() static_cast<std::uint32_t>(__builtin_LINE())
#define TR_DETAIL_NAME_COLUMN(macro, suite_text, name_text, after_width)      \
  (static_cast<std::uint32_t>(__builtin_COLUMN()) - (sizeof(name_text) - 1) - \
   ((after_width) == 0 ? 0 : (after_width) + 2))
#else
#define TR_DETAIL_HERE_FILE() ::std::source_location::current().file_name()
#define TR_DETAIL_HERE_LINE() ::std::source_location::current().line()
#define TR_DETAIL_NAME_COLUMN(macro, suite_text, name_text, after_width) \
  (::std::source_location::current().column() +                          \
   static_cast<std::uint32_t>(sizeof(macro) - 1 + sizeof(suite_text) + 1))
#endif

#define TR_DETAIL_ENTRY(suite, name)                                                           \
  [[gnu::used, gnu::retain,                                                                    \
    gnu::section("testrunner_registry")]] static const ::runner::detail::RegisteredTest* const \
      TR_DETAIL_ID(suite, name, entry) = &TR_DETAIL_ID(suite, name, record);

#define TR_DETAIL_REGISTER(suite, name, macro, full_name, suite_text, name_text, after_width,   \
                           test, bench, ...)                                                    \
  static constinit const ::runner::detail::RegisteredTest TR_DETAIL_ID(suite, name, record) = { \
      full_name,                                                                                \
      TR_DETAIL_HERE_FILE(),                                                                    \
      TR_DETAIL_HERE_LINE(),                                                                    \
      TR_DETAIL_NAME_COLUMN(macro, suite_text, name_text, after_width),                         \
      sizeof(name_text) - 1,                                                                    \
      ::runner::combine_options(__VA_ARGS__),                                                   \
      test,                                                                                     \
      bench};                                                                                   \
  TR_DETAIL_ENTRY(suite, name)

namespace runner {

using report::failure::ExpectFailure;

}  // namespace runner

namespace runner::detail {

// The body, then the tear-down, which also runs when the body failed; the body's failure is then
// the one that goes on, a failure of the tear-down having been reported and counted already. The
// body's failure is taken out of its exception first, so that the tear-down does not run while
// a failure propagates, whose reports carry full backtraces.
template <class Body, class TearDown>
void run_then_tear_down(Body body, TearDown tear_down) {
  std::optional<report::failure::Failure> failed;
  try {
    body();
  } catch (report::failure::Failure& failure) {
    failed.emplace(failure.take_payload(), failure.location());
  } catch (...) {
    try {
      tear_down();
    } catch (const report::failure::Failure&) {
    }
    throw;
  }
  if (failed) {
    try {
      tear_down();
    } catch (const report::failure::Failure&) {
    }
    throw std::move(*failed);
  }
  tear_down();
}

// Non-fatal expectations that failed were reported as they failed; the test fails at its end
// (expectations_result, in runner/test_options.h).
template <void (*Body)()>
TestResult run_test() {
  report::failure::take_expectation_failures();
  run_sections([](void*) { Body(); }, nullptr);
  return expectations_result();
}

template <void (*Body)(bench::BenchTimer&)>
TestResult run_bench(bench::BenchTimer& timer) {
  report::failure::take_expectation_failures();
  Body(timer);
  return expectations_result();
}

template <class Values>
using element_of = std::remove_cvref_t<decltype(*std::begin(std::declval<Values&>()))>;

template <const auto& Values, auto Body, std::size_t Index>
TestResult run_case() {
  report::failure::take_expectation_failures();
  run_sections([](void*) { Body(Values[Index]); }, nullptr);
  return expectations_result();
}

template <const auto& Values, auto Body, std::size_t... Index>
constexpr std::array<FixedTestFn, sizeof...(Index)> case_functions(std::index_sequence<Index...>) {
  return {&run_case<Values, Body, Index>...};
}

template <const auto& Values, auto Body>
constexpr auto case_functions() {
  return case_functions<Values, Body>(std::make_index_sequence<std::size(Values)>());
}

template <class T>
concept NamedCase = requires(const T& value) {
  { value.name } -> std::convertible_to<const char*>;
};

// The cases' own names when the elements carry them; an empty array otherwise.
template <const auto& Values>
constexpr auto case_names() {
  using Element = element_of<decltype(Values)>;
  if constexpr (NamedCase<Element>) {
    std::array<const char*, std::size(Values)> names{};
    for (std::size_t i = 0; i < names.size(); ++i)
      names[i] = Values[i].name;
    return names;
  } else {
    return std::array<const char*, 0>{};
  }
}

template <std::size_t N>
constexpr const char* const* names_or_null(const std::array<const char*, N>& names) {
  if constexpr (N == 0)
    return nullptr;
  else
    return names.data();
}

}  // namespace runner::detail

// Forms that build on the ones above, each in a header of its own.
#include "runner/generated_tests.h"
#include "runner/set_up.h"
#include "runner/skip.h"
#include "runner/typed_tests.h"
