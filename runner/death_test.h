// Death tests: assertions that a statement ends the process.
//
//   TR_TEST(config, refuses_a_missing_file) {
//     TR_ASSERT_DEATH(load_or_die("missing.toml"), "cannot open missing.toml");
//     TR_ASSERT_EXIT(std::exit(3), runner::exited_with(3), "");
//     TR_EXPECT_EXIT(std::abort(), runner::killed_by(SIGABRT), "");
//   }
//
// The statement runs in a new process: the test program started again for this one test, which
// runs the test up to this assertion and then the statement. The assertion passes when that
// process ends as expected and what it wrote to standard error contains a match of the pattern
// (an ECMAScript regular expression; an empty one matches anything). TR_ASSERT_DEATH expects an
// exit with a status other than 0 or a signal. A statement that returns, or throws, fails the
// assertion. The program's main must hand its command line to the runner (runner::test_main), as
// every runner program does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "report/failure/assertions.h"
#include "report/failure/expectations.h"

// TR_ASSERT_DEATH(statement, pattern[, message]) and TR_EXPECT_DEATH: the statement ends the
// process with a status other than 0 or by a signal, its standard error matching the pattern.
#define TR_ASSERT_DEATH(statement, pattern, ...)                             \
  TR_DETAIL_DEATH("TR_ASSERT_DEATH(", ::report::failure::fail_at, statement, \
                  ::runner::DeathExpectation{}, "", pattern, __VA_ARGS__)
#define TR_EXPECT_DEATH(statement, pattern, ...)                                                \
  TR_DETAIL_DEATH("TR_EXPECT_DEATH(", ::report::failure::record_expectation_failure, statement, \
                  ::runner::DeathExpectation{}, "", pattern, __VA_ARGS__)

// TR_ASSERT_EXIT(statement, expectation, pattern[, message]) and TR_EXPECT_EXIT: the process
// ends as runner::exited_with(status) or runner::killed_by(signal) says.
#define TR_ASSERT_EXIT(statement, expectation, pattern, ...)                             \
  TR_DETAIL_DEATH("TR_ASSERT_EXIT(", ::report::failure::fail_at, statement, expectation, \
                  #expectation, pattern, __VA_ARGS__)
#define TR_EXPECT_EXIT(statement, expectation, pattern, ...)                                   \
  TR_DETAIL_DEATH("TR_EXPECT_EXIT(", ::report::failure::record_expectation_failure, statement, \
                  expectation, #expectation, pattern, __VA_ARGS__)

namespace runner {

// How the process of a death test is expected to end.
struct DeathExpectation {
  enum class Kind { Dies, ExitStatus, Signal };
  Kind kind = Kind::Dies;  // a status other than 0, or any signal
  int value = 0;           // the status or the signal
};

// Ends with exit(status) (or a return from main with it).
constexpr DeathExpectation exited_with(int status) {
  return {DeathExpectation::Kind::ExitStatus, status};
}

// Ends by the signal.
constexpr DeathExpectation killed_by(int signal) {
  return {DeathExpectation::Kind::Signal, signal};
}

namespace detail {

// A death assertion that failed: the lines of its message.
struct DeathFailure {
  std::string expected;
  std::string actual;
  std::string pattern;
  std::string standard_error;
  std::string statement;

  std::string message(std::optional<std::string> note = std::nullopt) const;
};

// One death assertion as it is reached: in the test's own process it starts the new process and
// judges how it ended; in that new process it is either the assertion to run the statement of,
// or one before it, which is passed over.
class DeathTest {
 public:
  DeathTest(DeathExpectation expectation, std::string_view pattern);

  // Whether this process is the one started for this assertion: the statement runs here.
  bool runs_statement() const noexcept { return runs_statement_; }
  // In that process: makes the statement's exit, signal or abort end the process as it would
  // outside a test run.
  void enter_statement() const;
  // In that process, after the statement: it returned or threw, and the process ends saying so.
  [[noreturn]] void statement_returned() const;
  [[noreturn]] void statement_threw() const;

  // In the test's process: runs the statement in a new process; the failure message when it
  // did not end as expected, nothing when it did (or when this process only passes over it).
  std::optional<DeathFailure> judge(std::string_view statement) const;

 private:
  DeathExpectation expectation_;
  std::string pattern_;
  std::uint64_t number_ = 0;  // among the death assertions its thread has reached
  bool runs_statement_ = false;
  bool passed_over_ = false;
};

}  // namespace detail

}  // namespace runner

#define TR_DETAIL_DEATH(macro, on_failure, statement, expectation, expectation_text, pattern, ...) \
  do {                                                                                             \
    const ::runner::detail::DeathTest tr_detail_death((expectation), (pattern));                   \
    if (tr_detail_death.runs_statement()) {                                                        \
      tr_detail_death.enter_statement();                                                           \
      try {                                                                                        \
        statement;                                                                                 \
      } catch (...) {                                                                              \
        tr_detail_death.statement_threw();                                                         \
      }                                                                                            \
      tr_detail_death.statement_returned();                                                        \
    } else if (auto tr_detail_failed = tr_detail_death.judge(#statement)) {                        \
      on_failure(                                                                                  \
          tr_detail_failed->message(__VA_OPT__(::report::failure::message_text(__VA_ARGS__))),     \
          TR_DETAIL_HERE_IN(                                                                       \
              macro, {#statement, expectation_text, #pattern, TR_DETAIL_TEXT(__VA_ARGS__)}));      \
    }                                                                                              \
  } while (false)
