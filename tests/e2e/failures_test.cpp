// Failure reports as a user reads them: the report's lines and its one-time note, backtraces
// under each TEST_BACKTRACE value, failures that end the process (escaping exceptions, stack
// overflows), the standard descriptors at start-up, and the source positions the reports and
// the test records point at.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/spawn.h"

namespace {

using testsupport::Descriptor;
using testsupport::spawn;
using testsupport::SpawnOptions;
using testsupport::SpawnResult;

// Both notes include their line feed, so ends_with() also proves that nothing follows them.
const std::string note =
    "note: run with `TEST_BACKTRACE=1` environment variable to display a backtrace\n";
const std::string short_note =
    "note: Some details are omitted, run with `TEST_BACKTRACE=full` for a verbose backtrace.\n";

// Cases fill this by position: arguments, environment, standard output, standard error.
// `{{"--exact", name}}` therefore sets the arguments alone and leaves both streams as pipes.
// Reordering the fields would change the meaning of the cases below.
struct Invocation {
  std::vector<std::string> args;
  std::map<std::string, std::string> env = {};
  Descriptor out = Descriptor::Pipe;
  Descriptor err = Descriptor::Pipe;
};

SpawnResult run(const std::string& program, const Invocation& how) {
  SpawnOptions options;
  options.args = how.args;
  options.env = testsupport::clean_env();
  // The case's variables are laid over the clean environment, so a name present in both takes the
  // case's value.
  for (const auto& [name, value] : how.env)
    options.env[name] = value;
  options.stdout_mode = how.out;
  options.stderr_mode = how.err;
  return spawn(program, options);
}

std::vector<std::string> source_lines(const std::string& path) {
  std::istringstream text(testsupport::read_file(std::string(SOURCE_DIR) + "/" + path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);)
    lines.push_back(line);
  return lines;
}

// "LINE:COLUMN" of the first occurrence of `text` in the source file.
std::string position_of(const std::string& path, const std::string& text) {
  auto lines = source_lines(path);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto column = lines[i].find(text);
    // Reports count lines and columns from 1: a match at index 2 of the fifth line has i = 4 and
    // gives "5:3". Just the first occurrence counts, so the text passed in must be long enough to
    // single out the wanted place.
    if (column != std::string::npos)
      return std::to_string(i + 1) + ":" + std::to_string(column + 1);
  }
  // Fails the calling test but lets it go on; the empty position then shows up in its comparison
  // as well.
  ADD_FAILURE() << text << " is not in " << path;
  return {};
}

// A failed test's captured output, from the failures section of the pretty format.
std::string captured_output(const std::string& out, const std::string& test) {
  std::string header = "---- " + test + " stdout ----\n";
  auto start = out.find(header);
  // Returning a readable text lets the caller's comparison fail with the reason in its message.
  if (start == std::string::npos)
    return "(no section for " + test + ")";
  start += header.size();
  // The section ends at the next test's header or at the closing list of names, whichever comes
  // first. npos is the largest value, so min() passes over a mark that is not found. Both marks
  // begin at the blank line after the output, so the output keeps its own last line feed.
  auto end = std::min(out.find("\n---- ", start), out.find("\n\nfailures:\n", start));
  return out.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search moves on by one character, so overlapping matches count: "aa" occurs twice in
  // "aaa".
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// The runner's own failures are raised in one file; their positions are not the test's concern.
std::string runner_positions(const std::string& text) {
  static const std::regex position(R"(runner/process/fatal_signals\.cpp:\d+:\d+:)");
  return std::regex_replace(text, position, "runner/process/fatal_signals.cpp:L:C:");
}

TEST(FailureReport, FiveLinesForAFailedEquality) {
  SpawnResult r =
      run(WRONG_FACTORIAL_PATH, {{"--test-threads", "1", "--exact", "tests::factorial_of_4"}});
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.err, "");
  std::string path = "tests/fixtures/wrong_factorial.cpp";
  // The position is looked up in the fixture's source, so edits that move the assertion do not
  // break this test. The note belongs here because this is the one failure of the run, and so its
  // first.
  EXPECT_EQ(captured_output(r.out, "tests::factorial_of_4"),
            "thread 'tests::factorial_of_4' panicked at " + path + ":" +
                position_of(path, "assert_equal(std::uint64_t{24}") +
                ":\n"
                "assertion `left == right` failed\n"
                "  left: 24\n"
                " right: 0\n" +
                note);
}

// Serially the first test to fail is the first to report; in parallel, whichever it is.
TEST(FailureReport, OnlyTheFirstReportHasTheNoteAndEachPointsAtItsAssertion) {
  const std::string path = "tests/fixtures/wrong_factorial.cpp";
  const auto lines = source_lines(path);
  for (const char* threads : {"1", "4"}) {
    SpawnResult r = run(WRONG_FACTORIAL_PATH, {{"--test-threads", threads}});
    EXPECT_EQ(r.exit_code, 101) << threads;
    // The note is given once for the whole run and not once per thread, so it must be counted over
    // the full output.
    EXPECT_EQ(count_of(r.out, note), 1u) << r.out;
    // Just the serial run has a known first failure, factorial_of_0; a later report must end with
    // its last value line.
    if (std::string(threads) == "1") {
      EXPECT_TRUE(captured_output(r.out, "tests::factorial_of_0").ends_with(note)) << r.out;
      EXPECT_TRUE(captured_output(r.out, "tests::factorial_of_4").ends_with(" right: 0\n"));
    }
    // The groups are the test name, the path, the line and the column. The path group admits no
    // colon, so it stops before the line number.
    static const std::regex report(
        "thread '(tests::factorial_of_\\d)' panicked at ([^:\n]+):(\\d+):(\\d+):\n");
    int reports = 0;
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), report), end; it != end; ++it) {
      ++reports;
      const auto& m = *it;
      EXPECT_EQ(m[2], path);
      std::size_t line = std::stoul(m[3]);
      std::size_t column = std::stoul(m[4]);
      // ASSERT, because the next check uses both numbers as indexes. They count from 1, so a line
      // equal to lines.size() is still the last valid one.
      ASSERT_LE(line, lines.size());
      ASSERT_GE(column, 1u);
      // The reported column must be the very start of the assertion's call, not merely somewhere
      // on its line.
      EXPECT_TRUE(lines[line - 1].substr(column - 1).starts_with("assert_equal("))
          << m[1] << " at " << line << ":" << column << ": " << lines[line - 1];
    }
    // Without this count the loop would pass when the pattern matches nothing at all.
    EXPECT_EQ(reports, 4) << r.out;
  }
}

TEST(Backtrace, EachTestBacktraceValue) {
  enum class Form { None, Short, Full };
  struct Case {
    std::optional<std::string> value;
    Form form;
  };
  // An unset variable is a case of its own, hence the optional. The comparison is exact: "0" turns
  // backtraces off, "full" gives the long form, and "Full" with a capital is just another value
  // that gives the short form.
  const Case cases[] = {
      {std::nullopt, Form::None}, {"0", Form::None},     {"1", Form::Short},
      {"", Form::Short},          {"Full", Form::Short}, {"full", Form::Full},
  };
  for (const auto& c : cases) {
    // --nocapture sends the report to standard error, where it can be checked from its first to
    // its last character.
    Invocation how{{"--nocapture", "--exact", "tests::factorial_of_4"}};
    if (c.value)
      how.env["TEST_BACKTRACE"] = *c.value;
    SpawnResult r = run(WRONG_FACTORIAL_PATH, how);
    std::string label = c.value ? "TEST_BACKTRACE=" + *c.value : "unset";
    EXPECT_EQ(r.exit_code, 101) << label;
    const std::string& err = r.err;
    EXPECT_TRUE(
        err.starts_with("thread 'tests::factorial_of_4' panicked at "
                        "tests/fixtures/wrong_factorial.cpp:"))
        << label << "\n"
        << err;
    switch (c.form) {
      case Form::None:
        EXPECT_TRUE(err.ends_with(" right: 0\n" + note)) << label << "\n" << err;
        EXPECT_EQ(err.find("stack backtrace:"), std::string::npos) << label;
        break;
      case Form::Short:
        // The short form begins with the function that raises the failure, as frame 0 and without
        // an address.
        EXPECT_NE(err.find(" right: 0\nstack backtrace:\n   0: report::failure::raise_failure("),
                  std::string::npos)
            << label << "\n"
            << err;
        EXPECT_TRUE(err.ends_with(short_note)) << label << "\n" << err;
#if SYMBOLIZED_BACKTRACES
        // Names and source lines of frames can be checked just in builds that can resolve them;
        // the checks outside these blocks hold in every build.
        EXPECT_NE(err.find(": tests::factorial_of_4()\n"), std::string::npos) << label << err;
        EXPECT_NE(err.find("wrong_factorial.cpp:"), std::string::npos) << label << err;
        // The short form stops at the test function, so the runner's and the thread library's
        // frames below it must be missing.
        for (const char* outside :
             {"run_test_entry", "call_guarded", "thread_main", "start_thread"})
          EXPECT_EQ(err.find(outside), std::string::npos) << label << ": " << outside << err;
#endif
        break;
      case Form::Full:
        // In the full form an address comes before each frame's name.
        EXPECT_NE(err.find(" right: 0\nstack backtrace:\n   0: 0x"), std::string::npos)
            << label << "\n"
            << err;
        // Nothing is left out of the full form, so neither of the two notes has a purpose there.
        EXPECT_EQ(err.find("note:"), std::string::npos) << label << "\n" << err;
#if SYMBOLIZED_BACKTRACES
        // The runner's frames, cut from the short form, must be present here.
        for (const char* frame : {"report::failure::raise_failure(", " - tests::factorial_of_4()\n",
                                  "run_test_entry(", "thread_main("})
          EXPECT_NE(err.find(frame), std::string::npos) << label << ": " << frame << err;
#endif
        break;
    }
  }
}

// Raised outside any test, the short form has no test entry to stop at and runs to the end.
TEST(Backtrace, FailureOnTheMainThread) {
  // The value 0 makes the runner itself fail on the main thread before a test starts, so the
  // backtrace has no test function in it.
  SpawnResult r = run(MAYBES2_PATH, {{}, {{"TEST_THREADS", "0"}, {"TEST_BACKTRACE", "1"}}});
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.starts_with("thread 'main' panicked at ")) << r.err;
  EXPECT_NE(r.err.find("TEST_THREADS is `0`, should be a positive integer.\n"
                       "stack backtrace:\n   0: report::failure::raise_failure("),
            std::string::npos)
      << r.err;
#if SYMBOLIZED_BACKTRACES
  // With no test function to stop at, even the runner's entry point is listed.
  EXPECT_NE(r.err.find(": runner::test_main("), std::string::npos) << r.err;
#endif
  EXPECT_TRUE(r.err.ends_with(short_note)) << r.err;
}

TEST(FailureReport, ThreadWithoutANameIsUnnamed) {
  // The failure happens on a thread the test started, yet its report must land in that test's
  // captured output, under the name given to threads that have none.
  SpawnResult r = run(FAILURE_FIXTURE_PATH, {{"--exact", "failing::unnamed_thread_fails"}});
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_TRUE(
      captured_output(r.out, "failing::unnamed_thread_fails")
          .starts_with("thread '<unnamed>' panicked at tests/fixtures/failure_fixture.cpp:"))
      << r.out;
}

// The captured output of a test that ends the process comes first, on standard output; the
// report that ends it follows on standard error.
TEST(FatalFailure, ExceptionsThatLeaveATest) {
  const std::string fixture = "tests/fixtures/failure_fixture.cpp";
  // Gives "path:line:column" for a piece of the fixture's source, in the form the reports use.
  auto at = [&](const std::string& text) { return fixture + ":" + position_of(fixture, text); };
  struct Case {
    const char* test;
    int signal;  // 0: the run ends with status 101
    std::vector<std::string> out_has;
    std::string out_end;
    std::string err_start;
    std::string err_end;  // empty: err_start is all of it
  };
  // The expected texts hold L:C because the real output goes through runner_positions() before it
  // is compared.
  const std::string here = "runner/process/fatal_signals.cpp:L:C:\n";
  // The abort names the test; its output is on standard output already.
  auto aborting = [](const std::string& test) {
    return "thread caused non-unwinding panic. aborting.\nerror: test " + test +
           " got signal 6 (SIGABRT) while tests were running: " + test + "\n";
  };
  // Exceptions that are not raised by an assertion carry no position, so a caught one is reported
  // at 1:1 of the test's file. One that meets a noexcept function is reported at the runner's own
  // position, since the runner's handler raises that report. After an abort no failures section is
  // printed, so the captured output follows directly behind the test's label.
  const Case cases[] = {
      {"failing::throws_runtime_error",
       0,
       {"---- failing::throws_runtime_error stdout ----\n"
        "thread 'failing::throws_runtime_error' panicked at " +
        fixture + ":1:1:\nruntime trouble\n" + note},
       "",
       "",
       ""},
      {"failing::throws_int",
       0,
       {"thread 'failing::throws_int' panicked at " + fixture + ":1:1:\nexception of type int\n" +
        note},
       "",
       "",
       ""},
      {"failing::failure_escapes_noexcept",
       SIGABRT,
       {},
       "test failing::failure_escapes_noexcept ... printed before the abort\n"
       "thread 'failing::failure_escapes_noexcept' panicked at " +
           at("assert_equal(1, 2)") +
           ":\nassertion `left == right` failed\n  left: 1\n right: 2\n" + note,
       "thread 'failing::failure_escapes_noexcept' panicked at " + here +
           "panic in a function that cannot unwind\nstack backtrace:\n",
       aborting("failing::failure_escapes_noexcept")},
      {"failing::exception_escapes_noexcept",
       SIGABRT,
       {},
       "test failing::exception_escapes_noexcept ... printed before the abort\n"
       "thread 'failing::exception_escapes_noexcept' panicked at " +
           here + "escaped a noexcept function\n" + note,
       "thread 'failing::exception_escapes_noexcept' panicked at " + here +
           "panic in a function that cannot unwind\n" +
           aborting("failing::exception_escapes_noexcept"),
       ""},
      {"failing::thread_left_joinable",
       SIGABRT,
       {},
       "test failing::thread_left_joinable ... printed before the abort\n",
       "thread 'failing::thread_left_joinable' panicked at " + here +
           "terminate called without an active exception\n" + note +
           aborting("failing::thread_left_joinable"),
       ""},
      // The failure in the destructor gets every frame: another failure still propagates.
      {"failing::destructor_during_cleanup",
       SIGABRT,
       {"thread 'failing::destructor_during_cleanup' panicked at " +
        at("fail_test(\"the first failure\")") + ":\nthe first failure\n" + note +
        "thread 'failing::destructor_during_cleanup' panicked at " +
        at("fail_test(\"failed in a destructor\")") +
        ":\nfailed in a destructor\nstack backtrace:\n   0: 0x"},
       "",
       "thread 'failing::destructor_during_cleanup' panicked at " + here +
           "panic in a destructor during cleanup\n" +
           aborting("failing::destructor_during_cleanup"),
       ""},
  };
  for (const auto& c : cases) {
    SpawnResult r = run(FAILURE_FIXTURE_PATH, {{"--test-threads", "1", "--exact", c.test}});
    // The exit status is checked just for runs that end normally; for the others the signal tells
    // how the process ended.
    if (c.signal == 0) {
      EXPECT_EQ(r.exit_code, 101) << c.test;
    }
    EXPECT_EQ(r.signal, c.signal) << c.test;
    std::string out = runner_positions(r.out);
    std::string err = runner_positions(r.err);
    for (const auto& part : c.out_has)
      EXPECT_NE(out.find(part), std::string::npos) << c.test << "\n" << part << "\n" << out;
    EXPECT_TRUE(out.ends_with(c.out_end)) << c.test << "\n" << out;
    // Where the report has a backtrace in its middle, the frames vary with the build, so just the
    // text before and after them is compared. The other reports are compared whole.
    if (c.err_end.empty()) {
      EXPECT_EQ(err, c.err_start) << c.test;
    } else {
      EXPECT_TRUE(err.starts_with(c.err_start)) << c.test << "\n" << err;
      EXPECT_TRUE(err.ends_with(c.err_end)) << c.test << "\n" << err;
    }
  }
}

TEST(FatalFailure, StackOverflowIsReportedOtherFaultsNameTheTest) {
#if SANITIZED_BUILD
  GTEST_SKIP() << "the sanitizer handles SIGSEGV";
#else
  struct Case {
    const char* test;
    std::map<std::string, std::string> env;
    std::string err;
    int signal;
  };
  // A refused thread start runs the test on the main thread (a 1 PB stack is refused).
  const std::map<std::string, std::string> on_main = {{"MIN_STACK", "1000000000000000"}};
  // The overflow report names the thread: the test's name on its own thread, 'main' when the test
  // runs on the main thread. An overflow ends in SIGABRT after its message, while another bad
  // access keeps SIGSEGV and is reported with the test's name.
  const Case cases[] = {
      {"failing::overflows_stack",
       {},
       "\nthread 'failing::overflows_stack' has overflowed its stack\n"
       "fatal runtime error: stack overflow\n",
       SIGABRT},
      {"failing::overflows_stack", on_main,
       "\nthread 'main' has overflowed its stack\nfatal runtime error: stack overflow\n", SIGABRT},
      {"failing::segfaults",
       {},
       "error: test failing::segfaults got signal 11 (SIGSEGV) while tests were running: "
       "failing::segfaults\n",
       SIGSEGV},
  };
  // With an unlimited main stack, endless recursion has no fixed point at which it overflows, so
  // the case on the main thread is left out. The cases on a test thread have a stack of known size
  // and always run.
  rlimit stack{};
  bool main_stack_is_bounded =
      getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY;
  for (const auto& c : cases) {
    if (!c.env.empty() && !main_stack_is_bounded)
      continue;
    SpawnResult r = run(FAILURE_FIXTURE_PATH, {{"--exact", c.test}, c.env});
    EXPECT_EQ(r.signal, c.signal) << c.test;
    EXPECT_EQ(r.err, c.err) << c.test;
  }
#endif
}

// Descriptors closed at start are reopened on /dev/null, so a file the run opens later cannot
// take their place; a report that cannot be written leaves the run's end unchanged.
TEST(ProcessStart, StandardDescriptorsAndReportsThatCannotBeWritten) {
  // The process id keeps parallel runs of this program from sharing the log.
  std::string log =
      (std::filesystem::temp_directory_path() / ("failures_log." + std::to_string(::getpid())))
          .string();
  struct Case {
    const char* label;
    Invocation how;
    std::string err;
  };
  // The fixture's tests fail, so 101 is the right status even where nothing goes wrong with the
  // descriptors. Just the closed output pipe is an error of the run itself, and its message can
  // still reach standard error.
  const Case cases[] = {
      {"stdout closed", {{"--test-threads", "1", "--logfile", log}, {}, Descriptor::Closed}, ""},
      {"stderr closed", {{"--nocapture"}, {}, Descriptor::Pipe, Descriptor::Closed}, ""},
      {"stderr full", {{"--nocapture"}, {}, Descriptor::Pipe, Descriptor::DevFull}, ""},
      {"stderr a closed pipe", {{"--nocapture"}, {}, Descriptor::Pipe, Descriptor::BrokenPipe}, ""},
      {"stdout a closed pipe",
       {{}, {}, Descriptor::BrokenPipe},
       "error: io error when listing tests: Os { code: 32, kind: BrokenPipe, message: \"Broken "
       "pipe\" }\n"},
  };
  for (const auto& c : cases) {
    SpawnResult r = run(WRONG_FACTORIAL_PATH, c.how);
    // A write to a closed pipe raises SIGPIPE, which by default ends the process; signal 0 shows
    // that the run outlived it.
    EXPECT_EQ(r.signal, 0) << c.label;
    EXPECT_EQ(r.exit_code, 101) << c.label;
    EXPECT_EQ(r.err, c.err) << c.label;
  }
  // An open takes the lowest free descriptor. If 1 were still free, the log would get that number
  // and everything printed to standard output would end up in it; the exact comparison shows that
  // it holds log lines and nothing more.
  EXPECT_TRUE(testsupport::matches_expected("failures/log_with_descriptors_closed.txt",
                                            testsupport::read_file(log)));
  std::filesystem::remove(log);
}

// Each record's span covers the bare function name in its definition.
TEST(SourceSpans, RecordsPointAtTheBareFunctionName) {
  struct Case {
    const char* program;
    int records;
  };
  const Case cases[] = {{MAYBES2_PATH, 2}, {TALLIES4_PATH, 4}, {WRONG_FACTORIAL_PATH, 4}};
  // Groups 1 to 6 are the name, the path, the start line, the start column, the end line and the
  // end column. The dot does not match a line feed, so a match cannot run from one record into the
  // next.
  static const std::regex record(
      R"re("name": "([^"]*)".*"source_path": "([^"]*)", "start_line": (\d+), )re"
      R"re("start_col": (\d+), "end_line": (\d+), "end_col": (\d+) \})re");
  for (const auto& c : cases) {
    // The JSON format is accepted just with -Zunstable-options and the environment variable.
    SpawnResult r = run(c.program, {{"-Zunstable-options", "--format", "json", "--list"},
                                    {{"UNSTABLE_BOOTSTRAP", ""}}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    int seen = 0;
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), record), end; it != end; ++it) {
      ++seen;
      const auto& m = *it;
      std::string name = m[1];
      // For "tests::simple_option", rfind gives 5, and 5 + 2 = 7 is where "simple_option" begins.
      // Every name needs a "::" for this to hold.
      std::string bare = name.substr(name.rfind("::") + 2);
      auto lines = source_lines(m[2]);
      std::size_t line = std::stoul(m[3]);
      std::size_t start = std::stoul(m[4]);
      // Guards the indexes used below: lines[line - 1], and start - 1 as an offset into that line.
      ASSERT_TRUE(line >= 1 && line <= lines.size() && start >= 1) << name;
      const std::string& text = lines[line - 1];
      EXPECT_EQ(text.substr(start - 1, bare.size()), bare) << name << ": " << text;
      // The character before the span must not belong to an identifier, or the span would begin
      // inside a longer name. The cast is needed because isalnum() is undefined for negative char
      // values.
      EXPECT_TRUE(start == 1 || !(std::isalnum(static_cast<unsigned char>(text[start - 2])) ||
                                  text[start - 2] == '_'))
          << name << ": " << text;
      // The parentheses must follow at once, so the span also does not stop short of the name's
      // end.
      EXPECT_TRUE(text.substr(start - 1 + bare.size()).starts_with("() {")) << name << ": " << text;
      EXPECT_EQ(m[5], m[3]) << name;
      // The end column is one past the last character: a name of 13 characters that starts in
      // column 6 ends at 19.
      EXPECT_EQ(std::stoul(m[6]), start + bare.size()) << name;
    }
    // Guards against a pattern that matches no record, with which the loop would check nothing and
    // pass.
    EXPECT_EQ(seen, c.records) << c.program << "\n" << r.out;
  }
}

}  // namespace
