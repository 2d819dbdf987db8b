// The command line of the programs as a user meets it: refusals, help, selection by filters,
// the seeded shuffle and the settings of the environment.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/golden.h"
#include "tests/support/spawn.h"

namespace {

namespace fs = std::filesystem;

using testsupport::normalize_times;
using testsupport::spawn;
using testsupport::SpawnOptions;
using testsupport::SpawnResult;

using Env = std::map<std::string, std::string>;

// Starts the program with the variables of clean_env and lays the entries of env over them, so a
// name found in both takes the caller's value. The help tests pass argv0, because the usage line
// prints the name the program was invoked by.
SpawnResult run(const std::string& program, std::vector<std::string> args, const Env& env = {},
                std::optional<std::string> argv0 = std::nullopt) {
  SpawnOptions options;
  options.args = std::move(args);
  options.env = testsupport::clean_env();
  for (const auto& [name, value] : env)
    options.env[name] = value;
  options.argv0 = std::move(argv0);
  return spawn(program, options);
}

// Joins arguments for failure messages, with brackets around each one, so that an empty argument
// or one with spaces stays visible: {"--exact", "a"} reads [--exact][a], and an empty list gives
// an empty text.
std::string show(const std::vector<std::string>& args) {
  std::string text;
  for (const auto& arg : args)
    text += "[" + arg + "]";
  return text;
}

// Makes -Z acceptable but unlocks nothing by itself: --shuffle with this variable and without
// -Zunstable-options is still refused in the table below.
const Env bootstrap = {{"UNSTABLE_BOOTSTRAP", ""}};

TEST(Refusals, PrintTheMessageOnStandardErrorAndEndWith101) {
  const std::string nightly = " is only accepted on the nightly compiler with -Z unstable-options";
  struct Case {
    const char* program;
    std::vector<std::string> args;
    Env env;
    // Holds the text between "error: " and the closing newline; the loop adds both.
    std::string message;
  };
  // Neighbouring rows separate causes that look alike. -Z without the variable is refused as a
  // nightly matter, while with it the unknown value is what gets refused. The -1 is taken as the
  // seed despite its dash and fails as an invalid digit, whereas 18446744073709551616 is 2 to the
  // power of 64, one more than 64 bits hold, and fails as too large.
  const std::vector<Case> cases = {
      {MAYBES2_PATH, {"-h", "--colour"}, {}, "Unrecognized option: 'colour'"},
      {TALLIES4_PATH, {"-qx"}, {}, "Unrecognized option: 'x'"},
      {MAYBES2_PATH, {"--list", "--test-threads"}, {}, "Argument to option 'test-threads' missing"},
      {MAYBES2_PATH, {"--list=yes"}, {}, "Option 'list' does not take an argument"},
      {TALLIES4_PATH, {"-q", "--quiet"}, {}, "Option 'quiet' given more than once"},
      {MAYBES2_PATH, {"--exact", "a", "--exact"}, {}, "Option 'exact' given more than once"},
      {MAYBES2_PATH,
       {"-Z", "unstable-options"},
       {},
       "the option `Z` is only accepted on the nightly compiler"},
      {MAYBES2_PATH, {"-Zunstable"}, bootstrap, "Unrecognized option to `Z`"},
      {MAYBES2_PATH, {"--force-run-in-process"}, {}, "The \"force-run-in-process\" flag" + nightly},
      {TALLIES4_PATH,
       {"--exclude-should-panic"},
       bootstrap,
       "The \"exclude-should-panic\" flag" + nightly},
      {MAYBES2_PATH, {"--report-time"}, {}, "The \"report-time\" flag" + nightly},
      {MAYBES2_PATH, {"--ensure-time"}, {}, "The \"ensure-time\" flag" + nightly},
      {TALLIES4_PATH, {"--shuffle"}, bootstrap, "The \"shuffle\" flag" + nightly},
      {MAYBES2_PATH, {"--shuffle-seed", "1"}, {}, "The \"shuffle-seed\" option" + nightly},
      {TALLIES4_PATH,
       {"-Zunstable-options", "--shuffle-seed", "-1"},
       bootstrap,
       "argument for --shuffle-seed must be a number (error: invalid digit found in string)"},
      {MAYBES2_PATH,
       {"--include-ignored", "--ignored"},
       {},
       "the options --include-ignored and --ignored are mutually exclusive"},
      {MAYBES2_PATH, {"--test-threads", "0"}, {}, "argument for --test-threads must not be 0"},
      {TALLIES4_PATH,
       {"--test-threads", "abc"},
       {},
       "argument for --test-threads must be a number > 0 (error: invalid digit found in string)"},
      {MAYBES2_PATH,
       {"--test-threads="},
       {},
       "argument for --test-threads must be a number > 0 (error: cannot parse integer from empty "
       "string)"},
      {MAYBES2_PATH,
       {"--test-threads", "18446744073709551616"},
       {},
       "argument for --test-threads must be a number > 0 (error: number too large to fit in "
       "target type)"},
      {MAYBES2_PATH,
       {"--color", "Never"},
       {},
       "argument for --color must be auto, always, or never (was Never)"},
      {MAYBES2_PATH, {"--format", "json"}, bootstrap, "The \"json\" format" + nightly},
      {TALLIES4_PATH, {"--format=junit"}, {}, "The \"junit\" format" + nightly},
      {MAYBES2_PATH,
       {"--format", "xml"},
       {},
       "argument for --format must be pretty, terse, json or junit (was xml)"},
  };
  for (const auto& c : cases) {
    const SpawnResult r = run(c.program, c.args, c.env);
    EXPECT_EQ(r.exit_code, 101) << show(c.args);
    // Both streams are compared in full: a refusal has to come before any output of a run, and
    // nothing may follow its one message, not even a usage text.
    EXPECT_EQ(r.out, "") << show(c.args);
    EXPECT_EQ(r.err, "error: " + c.message + "\n") << show(c.args);
  }
}

TEST(Help, IsTheApprovedTextWhateverFollows) {
  const std::string expected = testsupport::read_file(HELP_EXPECTED_PATH);
  // An empty expectation would match a program that prints nothing, so a file without content ends
  // the test here.
  ASSERT_FALSE(expected.empty()) << HELP_EXPECTED_PATH;
  // The values after the help flag are bad on purpose: help is printed before values such as
  // purple or 0 are judged. Unknown option names are another matter, since -h with --colour is
  // refused in the test above.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-h", "--color=purple"}, {"--help"}, {"--h", "-Zfoo", "--test-threads=0"}}) {
    // The approved text begins with "Usage: maybes2 ", so the program has to be invoked by that
    // bare name and not by its build path.
    const SpawnResult r = run(MAYBES2_PATH, args, {}, "maybes2");
    EXPECT_EQ(r.exit_code, 0) << show(args);
    EXPECT_EQ(r.err, "") << show(args);
    EXPECT_EQ(r.out, expected) << show(args);
  }
  // The usage line names the program as invoked, path included; the rest is the same.
  const SpawnResult r = run(TALLIES4_PATH, {"-h"}, {}, "./target/debug/tallies4");
  EXPECT_EQ(r.exit_code, 0);
  const std::string usage = "Usage: maybes2 ";
  // The check comes before the cut below, which drops the 15 characters of this prefix: with
  // another beginning substr would remove the wrong text, or throw if the file were shorter than
  // that.
  ASSERT_TRUE(expected.starts_with(usage));
  EXPECT_EQ(r.out, "Usage: ./target/debug/tallies4 " + expected.substr(usage.size()));
}

// The first line of the run and the names in the order of their result lines.
struct RunOrder {
  // Stays empty if the output has no "running" line; the newlines around the line are not part of
  // it.
  std::string header;
  std::vector<std::string> names;
};

// Reads the order from the printed result lines, so it equals the order of execution only for runs
// on one thread. Tests that did not end in "ok" leave no name.
RunOrder order_of(const std::string& out) {
  static const std::regex header("\nrunning [^\n]*\n");
  // The pattern takes the newline before a line but not the one after it. If it took both, the
  // next result line would have lost its leading newline and every second name would be missed.
  static const std::regex result("\ntest (\\S+) \\.\\.\\. ok");
  RunOrder order;
  std::smatch match;
  // The match includes a newline at each end, so the text starts at 1 and is two shorter:
  // "\nrunning 4 tests\n" has 17 characters and gives the 15 of "running 4 tests".
  if (std::regex_search(out, match, header))
    order.header = match.str(0).substr(1, static_cast<std::size_t>(match.length(0) - 2));
  for (std::sregex_iterator it(out.begin(), out.end(), result), end; it != end; ++it)
    order.names.push_back((*it)[1].str());
  return order;
}

// Adds what a shuffled run needs apart from the seed: the unstable options, which also need the
// variable in env, and a single thread, without which result lines could appear in the order tests
// finish. The caller still has to ask for the shuffle in args.
SpawnResult run_shuffled(const char* program, std::vector<std::string> args,
                         const Env& env = bootstrap) {
  args.insert(args.begin(), {"-Zunstable-options", "--test-threads", "1"});
  return run(program, args, env);
}

// These are the full names as result lines print them. Filters may use a part such as
// factorial_of_1, but --exact needs the whole name.
const std::string f0 = "tests::factorial_of_0";
const std::string f1 = "tests::factorial_of_1";
const std::string f2 = "tests::factorial_of_2";
const std::string f4 = "tests::factorial_of_4";
const std::string layered = "tests::layered_option";
const std::string simple = "tests::simple_option";

TEST(Shuffle, SeedsGiveTheirOrderOfTheSelectedTests) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::string header;
    std::vector<std::string> names;
  };
  // The expected orders are fixed results of the shuffle, so a change to its generator or to the
  // order of the tests before shuffling breaks them. Seed 0 shows the effect of a filter: all four
  // tests give 1, 0, 2, 4, but without factorial_of_0 the rest run as 2, 4, 1 and not as 1, 2, 4.
  std::vector<Case> cases = {
      {TALLIES4_PATH,
       {"--shuffle-seed", "0"},
       "running 4 tests (shuffle seed: 0)",
       {f1, f0, f2, f4}},
      {TALLIES4_PATH,
       {"--shuffle-seed", "1"},
       "running 4 tests (shuffle seed: 1)",
       {f1, f2, f0, f4}},
      {TALLIES4_PATH,
       {"--shuffle-seed=42"},
       "running 4 tests (shuffle seed: 42)",
       {f4, f1, f2, f0}},
      // The order depends on what the filters selected, not only on the seed.
      {TALLIES4_PATH,
       {"--shuffle-seed", "0", "factorial_of_1", "factorial_of_2", "factorial_of_4"},
       "running 3 tests (shuffle seed: 0)",
       {f2, f4, f1}},
      {TALLIES4_PATH,
       {"--shuffle-seed", "3", "--skip", "factorial_of_0"},
       "running 3 tests (shuffle seed: 3)",
       {f4, f1, f2}},
      {TALLIES4_PATH,
       {"--shuffle-seed", "42", "--exact", f2},
       "running 1 test (shuffle seed: 42)",
       {f2}},
  };
  // Two tests have only two orders, so one seed proves little. Seeds 0 to 6 keep layered_option
  // first and 7 is the first to swap them, which is why the loop goes that far.
  for (std::uint64_t seed = 0; seed <= 7; ++seed) {
    cases.push_back({MAYBES2_PATH,
                     {"--shuffle-seed", std::to_string(seed)},
                     "running 2 tests (shuffle seed: " + std::to_string(seed) + ")",
                     seed < 7 ? std::vector{layered, simple} : std::vector{simple, layered}});
  }
  for (const auto& c : cases) {
    const SpawnResult r = run_shuffled(c.program, c.args);
    EXPECT_EQ(r.exit_code, 0) << show(c.args) << r.err;
    const RunOrder order = order_of(r.out);
    EXPECT_EQ(order.header, c.header) << show(c.args);
    EXPECT_EQ(order.names, c.names) << show(c.args);
  }
}

// Each round takes a seed from the clock, reads it from the header and runs again with that seed
// given, which has to reproduce both the header and the order.
TEST(Shuffle, SeedOfTheClockIsPrintedAndRepeatsItsOrder) {
  const std::regex header("running 4 tests \\(shuffle seed: ([0-9]+)\\)");
  std::vector<std::string> seeds;
  for (int i = 0; i < 2; ++i) {
    const SpawnResult shuffled = run_shuffled(TALLIES4_PATH, {"--shuffle"});
    ASSERT_EQ(shuffled.exit_code, 0) << shuffled.err;
    const RunOrder order = order_of(shuffled.out);
    std::smatch match;
    // The group read below exists only after a match. Leaving the test here also ensures that both
    // seeds are present when they are compared after the loop.
    ASSERT_TRUE(std::regex_match(order.header, match, header)) << order.header;
    seeds.push_back(match[1].str());

    const SpawnResult repeated = run_shuffled(TALLIES4_PATH, {"--shuffle-seed", seeds.back()});
    EXPECT_EQ(order_of(repeated.out).header, order.header);
    EXPECT_EQ(order_of(repeated.out).names, order.names) << "seed " << seeds.back();
  }
  // The seeds are compared and not the orders, because two different seeds may well give the same
  // order of four tests.
  EXPECT_NE(seeds[0], seeds[1]);
}

TEST(Shuffle, EnvironmentCountsOnlyWithUnstableOptions) {
  const std::string unshuffled = "running 4 tests";
  struct Case {
    std::vector<std::string> args;
    Env env;
    std::string header;  // empty: a seed of the clock
  };
  const std::vector<std::string> z = {"-Zunstable-options"};
  // Without -Z the variables are not even checked, so "abc" passes unnoticed. With it,
  // TEST_SHUFFLE set to 0 counts as off, and a seed on the command line wins: 1 is used although
  // the environment says 42.
  const std::vector<Case> cases = {
      {{}, {{"TEST_SHUFFLE", "1"}}, unshuffled},
      {{}, {{"TEST_SHUFFLE_SEED", "42"}}, unshuffled},
      {{}, {{"TEST_SHUFFLE_SEED", "abc"}}, unshuffled},
      {z,
       {{"UNSTABLE_BOOTSTRAP", "1"}, {"TEST_SHUFFLE_SEED", "42"}},
       "running 4 tests (shuffle seed: 42)"},
      {z, {{"UNSTABLE_BOOTSTRAP", "1"}, {"TEST_SHUFFLE", "0"}}, unshuffled},
      {z, {{"UNSTABLE_BOOTSTRAP", "1"}, {"TEST_SHUFFLE", "1"}}, ""},
      {{"-Zunstable-options", "--shuffle-seed", "1"},
       {{"UNSTABLE_BOOTSTRAP", "1"}, {"TEST_SHUFFLE_SEED", "42"}},
       "running 4 tests (shuffle seed: 1)"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--test-threads", "1"});
    const SpawnResult r = run(TALLIES4_PATH, args, c.env);
    EXPECT_EQ(r.exit_code, 0) << show(c.args) << r.err;
    const std::string header = order_of(r.out).header;
    // A seed of the clock cannot be known beforehand, so only the form of the header is checked,
    // with any digits in the place of the seed.
    if (c.header.empty()) {
      EXPECT_TRUE(
          std::regex_match(header, std::regex("running 4 tests \\(shuffle seed: [0-9]+\\)")))
          << header;
    } else {
      EXPECT_EQ(header, c.header) << show(c.args);
    }
  }
}

// Faulty environment values end the process through the failure report of the main thread.
TEST(Environment, FaultyValuesEndTheRunWithAFailureOfTheMainThread) {
  struct Case {
    std::vector<std::string> args;
    Env env;
    std::string message;
  };
  const std::vector<std::string> report_time = {"-Zunstable-options", "--report-time"};
  // For TEST_TIME_UNIT the first number is the warn time and the second the critical one, so
  // "20,10" is refused for its order, "10" for its count and "10,2x" for its second part. The last
  // row shows that the times are read even when the tests are only listed.
  const std::vector<Case> cases = {
      {{}, {{"TEST_THREADS", "0"}}, "TEST_THREADS is `0`, should be a positive integer."},
      {{}, {{"TEST_THREADS", "abc"}}, "TEST_THREADS is `abc`, should be a positive integer."},
      {{"-Zunstable-options"},
       {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_SHUFFLE_SEED", "abc"}},
       "TEST_SHUFFLE_SEED is `abc`, should be a number."},
      {report_time,
       {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_TIME_UNIT", "20,10"}},
       "Test execution warn time should be less or equal to the critical time"},
      {report_time,
       {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_TIME_UNIT", "10"}},
       "Duration variable TEST_TIME_UNIT expected to have 2 numbers separated by comma, but got "
       "10"},
      {{"-Zunstable-options", "--ensure-time", "--list"},
       {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_TIME_UNIT", "10,2x"}},
       "Duration value in variable TEST_TIME_UNIT is expected to be a number, but got 2x"},
  };
  for (const auto& c : cases) {
    const SpawnResult r = run(MAYBES2_PATH, c.args, c.env);
    EXPECT_EQ(r.exit_code, 101) << c.message;
    EXPECT_EQ(r.out, "") << c.message;
    EXPECT_TRUE(r.err.starts_with("thread 'main' panicked at ")) << r.err;
    // The source location in the first line is left open, since it may change. The message has to
    // fill the whole line after the colon that ends the location.
    EXPECT_NE(r.err.find(":\n" + c.message + "\n"), std::string::npos) << r.err;
  }
}

TEST(Environment, ValidValuesAndValuesThatAreNotRead) {
  struct Case {
    std::vector<std::string> args;
    Env env;
  };
  const std::vector<std::string> report_time = {"-Zunstable-options", "--report-time"};
  // The counterpart of the table above: equal times pass, as in "5,5", and a faulty value does no
  // harm when its variable is not needed. TEST_THREADS is ignored for a listing or when
  // --test-threads is given, and the times are ignored without a time option.
  const std::vector<Case> cases = {
      {{}, {{"TEST_THREADS", "+4"}}},
      {{"--list"}, {{"TEST_THREADS", "0"}}},
      {{"--test-threads", "2"}, {{"TEST_THREADS", "abc"}}},
      {report_time, {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_TIME_UNIT", "10,20"}}},
      {report_time, {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_TIME_UNIT", "5,5"}}},
      {{}, {{"TEST_TIME_UNIT", "20,10"}, {"TEST_TIME_INTEGRATION", "x"}}},
      {{}, {{"TEST_SHUFFLE_SEED", "abc"}, {"UNSTABLE_BOOTSTRAP", ""}}},
  };
  for (const auto& c : cases) {
    const SpawnResult r = run(MAYBES2_PATH, c.args, c.env);
    EXPECT_EQ(r.exit_code, 0) << show(c.args) << r.err;
    EXPECT_EQ(r.err, "") << show(c.args);
  }
}

// Runs in a scratch directory, so that relative log paths land there.
class InScratchDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    // The process id and the test name keep the directory apart from those of other tests and of
    // other runs at the same moment.
    scratch_ = fs::temp_directory_path() /
               ("command_line_e2e." + std::to_string(::getpid()) + "." +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(scratch_);
    // The working directory belongs to the whole process, so a test of this fixture must not share
    // its process with another test running at the same time.
    fs::current_path(scratch_);
  }
  void TearDown() override {
    // Leaves the directory before deleting it, so that the process never stands in a directory
    // that is gone.
    fs::current_path(previous_);
    fs::remove_all(scratch_);
  }
  fs::path scratch_;

 private:
  fs::path previous_;
};

TEST_F(InScratchDirectory, OptionLikeArgumentsAreTakenAsTheyStand) {
  // After "--" even "--list" is a filter: a run of the tests whose names contain it.
  const SpawnResult filtered = run(MAYBES2_PATH, {"--", "--list"});
  EXPECT_EQ(filtered.exit_code, 0) << filtered.err;
  // Durations differ between runs, so they are normalized before the output is compared with the
  // stored text.
  EXPECT_TRUE(testsupport::matches_expected("command_line/option_after_double_dash.txt",
                                            normalize_times(filtered.out)));

  // A value is the next argument whatever it looks like.
  const SpawnResult logged = run(MAYBES2_PATH, {"--logfile", "--list", "--test-threads", "1"});
  EXPECT_EQ(logged.exit_code, 0) << logged.err;
  EXPECT_TRUE(logged.out.starts_with("\nrunning 2 tests\n")) << logged.out;
  EXPECT_EQ(testsupport::read_file((scratch_ / "--list").string()),
            "ok tests::layered_option\nok tests::simple_option\n");
}

}  // namespace
