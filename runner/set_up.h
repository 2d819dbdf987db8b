// Set-up and tear-down shared by several tests: once for a fixture's suite, once for the run.
//
//   struct Database {
//     static void set_up_suite() { ... }     // before the first test of the suite starts
//     static void tear_down_suite() { ... }  // after the last one has ended
//     Connection connection;                 // per test, as any fixture member
//   };
//   TR_TEST_F(Database, finds_rows) { ... }
//
//   struct Server {
//     static void set_up() { ... }     // before the first test of the run starts
//     static void tear_down() { ... }  // after the last one has ended
//   };
//   TR_ENVIRONMENT(Server);
//
// Part of runner/testing.h, which includes it. See docs/writing-tests.md.
#pragma once

#include <cstdint>

#include "runner/testing.h"

// TR_ENVIRONMENT(type): the static set_up() of `type` runs once, before the first test of the
// run starts, and its static tear_down() once after the last test has ended; either may be
// left out. Several environments are set up in the order of their names, torn down in reverse.
#define TR_ENVIRONMENT(type)                                                                       \
  static constinit const ::runner::detail::SharedSetUp TR_DETAIL_ID(type, environment, record) = { \
      .name = #type,                                                                               \
      .test_name = nullptr,                                                                        \
      .source_file = TR_DETAIL_HERE_FILE(),                                                        \
      .line = TR_DETAIL_HERE_LINE(),                                                               \
      .set_up = ::runner::detail::environment_set_up<type>(),                                      \
      .tear_down = ::runner::detail::environment_tear_down<type>()};                               \
  [[gnu::used, gnu::retain,                                                                        \
    gnu::section("testrunner_environments")]] static const ::runner::detail::SharedSetUp* const    \
  TR_DETAIL_ID(type, environment, entry) = &TR_DETAIL_ID(type, environment, record)

// Part of TR_TEST_F: the test belongs to its fixture's suite, whose static set_up_suite() and
// tear_down_suite(), when the fixture has them, run around the suite's tests.
#define TR_DETAIL_SUITE_MEMBER(fixture_id, name_id)                                       \
  static constinit const ::runner::detail::SharedSetUp TR_DETAIL_ID(fixture_id, name_id,  \
                                                                    suite) = {            \
      .name = #fixture_id,                                                                \
      .test_name = #fixture_id "::" #name_id,                                             \
      .source_file = TR_DETAIL_HERE_FILE(),                                               \
      .line = TR_DETAIL_HERE_LINE(),                                                      \
      .set_up = ::runner::detail::suite_set_up<fixture_id>(),                             \
      .tear_down = ::runner::detail::suite_tear_down<fixture_id>()};                      \
  [[gnu::used, gnu::retain,                                                               \
    gnu::section("testrunner_suites")]] static const ::runner::detail::SharedSetUp* const \
      TR_DETAIL_ID(fixture_id, name_id, suite_entry) = &TR_DETAIL_ID(fixture_id, name_id, suite);

namespace runner::detail {

// A set-up and tear-down that several tests share, as the registration leaves it in the
// program: an environment's (test_name null), or a suite's as one of its tests names it.
struct SharedSetUp {
  const char* name;       // the environment's or the fixture's type, as written
  const char* test_name;  // the suite's test that registered it; null for an environment
  const char* source_file;
  std::uint32_t line;
  void (*set_up)();  // null: none
  void (*tear_down)();
};

template <class Fixture>
constexpr void (*suite_set_up())() {
  if constexpr (requires { Fixture::set_up_suite(); })
    return [] { Fixture::set_up_suite(); };
  else
    return nullptr;
}

template <class Fixture>
constexpr void (*suite_tear_down())() {
  if constexpr (requires { Fixture::tear_down_suite(); })
    return [] { Fixture::tear_down_suite(); };
  else
    return nullptr;
}

template <class Environment>
constexpr void (*environment_set_up())() {
  if constexpr (requires { Environment::set_up(); })
    return [] { Environment::set_up(); };
  else
    return nullptr;
}

template <class Environment>
constexpr void (*environment_tear_down())() {
  if constexpr (requires { Environment::tear_down(); })
    return [] { Environment::tear_down(); };
  else
    return nullptr;
}

}  // namespace runner::detail
