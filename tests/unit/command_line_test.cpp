#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "report/failure/failure.h"
#include "runner/command_line.h"
#include "runner/concurrency.h"
#include "runner/help.h"
#include "runner/number_parse.h"

namespace runner {
namespace {

// The variables the command line reads; every test starts with all of them unset and leaves
// the process's environment as it found it.
const char* const variables[] = {
    "UNSTABLE_BOOTSTRAP", "TEST_NOCAPTURE",        "TEST_SHUFFLE",      "TEST_SHUFFLE_SEED",
    "TEST_THREADS",       "TEST_TIME_INTEGRATION", "TEST_TIME_DOCTEST", "TEST_TIME_UNIT",
};

using Env = std::map<std::string, std::string>;

void quiet_hook(const report::failure::RaisedFailure&) {}

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : variables) {
      if (const char* value = std::getenv(name))
        saved_[name] = value;
      unsetenv(name);
    }
    // Raised failures are checked through their payload; their reports are only noise here.
    previous_hook_ = report::failure::set_failure_hook(&quiet_hook);
  }
  void TearDown() override {
    report::failure::set_failure_hook(previous_hook_);
    for (const char* name : variables) {
      auto saved = saved_.find(name);
      if (saved == saved_.end()) {
        unsetenv(name);
      } else {
        setenv(name, saved->second.c_str(), 1);
      }
    }
  }

  // Replaces the variables of the previous case by `env`.
  static void use_env(const Env& env) {
    for (const char* name : variables)
      unsetenv(name);
    for (const auto& [name, value] : env)
      setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  Env saved_;
  report::failure::FailureHook previous_hook_ = nullptr;
};

ParseResult parse(std::vector<std::string> args) {
  args.insert(args.begin(), "maybes2");
  return parse_command_line(args);
}

std::string show(const std::vector<std::string>& args) {
  std::string text;
  for (const auto& arg : args)
    text += "[" + arg + "]";
  return text;
}

std::string describe(const Duration& d) {
  return std::to_string(d.secs) + "s" + std::to_string(d.nanos) + "ns";
}

std::string describe(const TimeLimit& limit) {
  return describe(limit.warn) + "/" + describe(limit.critical);
}

// Every field of the options, so that one comparison shows what differs.
std::string describe(const RunOptions& o) {
  std::ostringstream out;
  auto list = [&](const std::vector<std::string>& texts) { out << show(texts) << " "; };
  out << "list=" << o.list << " filters=";
  list(o.filters);
  out << "exact=" << o.exact << " force_run_in_process=" << o.force_run_in_process
      << " exclude_should_panic=" << o.exclude_should_panic
      << " ignored_mode=" << static_cast<int>(o.ignored_mode) << " run_tests=" << o.run_tests
      << " run_benchmarks=" << o.run_benchmarks << " logfile=" << (o.logfile ? "[" : "none")
      << o.logfile.value_or("") << (o.logfile ? "]" : "") << " nocapture=" << o.nocapture
      << " color=" << static_cast<int>(o.color) << " format=" << static_cast<int>(o.format)
      << " shuffle=" << o.shuffle
      << " shuffle_seed=" << (o.shuffle_seed ? std::to_string(*o.shuffle_seed) : "none")
      << " test_threads=" << (o.test_threads ? std::to_string(*o.test_threads) : "none")
      << " skip=";
  list(o.skip);
  out << "timing=";
  if (o.timing) {
    out << "enforce:" << o.timing->enforce << " unit:" << describe(o.timing->unit)
        << " integration:" << describe(o.timing->integration) << " doc:" << describe(o.timing->doc);
  } else {
    out << "none";
  }
  out << " fail_fast=" << o.fail_fast << " show_output=" << o.show_output;
  return out.str();
}

std::string error_of(const ParseResult& result) {
  if (const auto* error = std::get_if<CommandLineError>(&result))
    return error->message;
  return std::holds_alternative<HelpShown>(result) ? "<help shown>" : "<options>";
}

const Env bootstrap = {{"UNSTABLE_BOOTSTRAP", ""}};

// The grammar pass: the first failure in argument order wins, then repetitions in table order.
TEST_F(CommandLine, GrammarRefusals) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--colour"}, "Unrecognized option: 'colour'"},
      {{"--x"}, "Unrecognized option: 'x'"},
      {{"--nope=1"}, "Unrecognized option: 'nope'"},
      {{"--=value"}, "Unrecognized option: ''"},
      {{"--Help"}, "Unrecognized option: 'Help'"},
      {{"-x"}, "Unrecognized option: 'x'"},
      {{"-qx"}, "Unrecognized option: 'x'"},
      {{"-q=x"}, "Unrecognized option: '='"},
      {{"-\xc3\xa9"}, "Unrecognized option: '\xc3\xa9'"},
      {{"--\xc3\xa9"}, "Unrecognized option: '\xc3\xa9'"},
      {{"--list=yes"}, "Option 'list' does not take an argument"},
      {{"--list="}, "Option 'list' does not take an argument"},
      {{"--h=1"}, "Option 'h' does not take an argument"},
      {{"--quiet=1"}, "Option 'quiet' does not take an argument"},
      {{"--test-threads"}, "Argument to option 'test-threads' missing"},
      {{"--list", "--logfile"}, "Argument to option 'logfile' missing"},
      {{"--skip", "a", "--skip"}, "Argument to option 'skip' missing"},
      {{"-Z"}, "Argument to option 'Z' missing"},
      {{"-qZ"}, "Argument to option 'Z' missing"},
      {{"--Z"}, "Argument to option 'Z' missing"},
      {{"--exact", "--exact"}, "Option 'exact' given more than once"},
      {{"-q", "--quiet"}, "Option 'quiet' given more than once"},
      {{"--q", "-q"}, "Option 'quiet' given more than once"},
      {{"-qq"}, "Option 'quiet' given more than once"},
      {{"-h", "--help"}, "Option 'help' given more than once"},
      {{"-Zunstable-options", "-Z", "unstable-options"}, "Option 'Z' given more than once"},
      {{"--color", "auto", "--color=auto"}, "Option 'color' given more than once"},
      {{"--quiet", "--quiet", "--ignored", "--ignored"}, "Option 'ignored' given more than once"},
      {{"--bogus", "--list=1"}, "Unrecognized option: 'bogus'"},
      {{"--list=1", "--bogus"}, "Option 'list' does not take an argument"},
      {{"--exact", "--exact", "--bogus"}, "Unrecognized option: 'bogus'"},
      {{"-h", "--colour"}, "Unrecognized option: 'colour'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(parse(c.args)), c.message) << show(c.args);
  }
}

// The checks after the grammar pass, in their own order whatever the order of the arguments.
TEST_F(CommandLine, ValidationRefusals) {
  const std::string nightly = " is only accepted on the nightly compiler with -Z unstable-options";
  struct Case {
    std::vector<std::string> args;
    Env env;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"-Z", "unstable-options"}, {}, "the option `Z` is only accepted on the nightly compiler"},
      {{"-Zfoo"}, {}, "the option `Z` is only accepted on the nightly compiler"},
      {{"-Zunstable-options"},
       {{"UNSTABLE_BOOTSTRAP", "\xff"}},
       "the option `Z` is only accepted on the nightly compiler"},
      {{"-Zfoo"}, bootstrap, "Unrecognized option to `Z`"},
      {{"-Z", ""}, bootstrap, "Unrecognized option to `Z`"},
      {{"-Z", "Unstable-options"}, bootstrap, "Unrecognized option to `Z`"},
      {{"--force-run-in-process"}, bootstrap, "The \"force-run-in-process\" flag" + nightly},
      {{"--exclude-should-panic"}, bootstrap, "The \"exclude-should-panic\" flag" + nightly},
      {{"--report-time"}, bootstrap, "The \"report-time\" flag" + nightly},
      {{"--ensure-time"}, bootstrap, "The \"ensure-time\" flag" + nightly},
      {{"--shuffle"}, bootstrap, "The \"shuffle\" flag" + nightly},
      {{"--shuffle-seed", "1"}, bootstrap, "The \"shuffle-seed\" option" + nightly},
      {{"--shuffle-seed=x"}, {}, "The \"shuffle-seed\" option" + nightly},
      {{"--format", "json"}, bootstrap, "The \"json\" format" + nightly},
      {{"--format=junit"}, {}, "The \"junit\" format" + nightly},
      {{"-Zunstable-options", "--shuffle-seed", "x"},
       bootstrap,
       "argument for --shuffle-seed must be a number (error: invalid digit found in string)"},
      {{"-Zunstable-options", "--shuffle-seed="},
       bootstrap,
       "argument for --shuffle-seed must be a number (error: cannot parse integer from empty "
       "string)"},
      {{"-Zunstable-options", "--shuffle-seed", "18446744073709551616"},
       bootstrap,
       "argument for --shuffle-seed must be a number (error: number too large to fit in target "
       "type)"},
      {{"--include-ignored", "--ignored"},
       {},
       "the options --include-ignored and --ignored are mutually exclusive"},
      {{"--test-threads", "0"}, {}, "argument for --test-threads must not be 0"},
      {{"--test-threads", "+0"}, {}, "argument for --test-threads must not be 0"},
      {{"--test-threads", "abc"},
       {},
       "argument for --test-threads must be a number > 0 (error: invalid digit found in string)"},
      {{"--test-threads", "-1"},
       {},
       "argument for --test-threads must be a number > 0 (error: invalid digit found in string)"},
      {{"--test-threads", " 4"},
       {},
       "argument for --test-threads must be a number > 0 (error: invalid digit found in string)"},
      {{"--test-threads="},
       {},
       "argument for --test-threads must be a number > 0 (error: cannot parse integer from empty "
       "string)"},
      {{"--color", "purple"},
       {},
       "argument for --color must be auto, always, or never (was purple)"},
      {{"--color=Never"}, {}, "argument for --color must be auto, always, or never (was Never)"},
      {{"--color="}, {}, "argument for --color must be auto, always, or never (was )"},
      {{"--format", "xml"},
       {},
       "argument for --format must be pretty, terse, json or junit (was xml)"},
      {{"-Zunstable-options", "--format", "JSON"},
       bootstrap,
       "argument for --format must be pretty, terse, json or junit (was JSON)"},
      // The order of the checks, not of the arguments, decides which refusal is reported.
      {{"--shuffle", "--ensure-time", "--report-time", "--exclude-should-panic",
        "--force-run-in-process"},
       {},
       "The \"force-run-in-process\" flag" + nightly},
      {{"--shuffle", "--ensure-time", "--report-time", "--exclude-should-panic"},
       {},
       "The \"exclude-should-panic\" flag" + nightly},
      {{"--shuffle", "--ensure-time", "--report-time"}, {}, "The \"report-time\" flag" + nightly},
      {{"--shuffle-seed=1", "--shuffle", "--ensure-time"},
       {},
       "The \"ensure-time\" flag" + nightly},
      {{"--shuffle-seed=1", "--shuffle"}, {}, "The \"shuffle\" flag" + nightly},
      {{"--format=json", "--shuffle", "-Zfoo"},
       {},
       "the option `Z` is only accepted on the "
       "nightly compiler"},
      {{"--format=json", "--color=x", "--test-threads=0", "--ignored", "--include-ignored",
        "--shuffle-seed=1"},
       {},
       "The \"shuffle-seed\" option" + nightly},
      {{"--format=json", "--color=x", "--test-threads=0", "--ignored", "--include-ignored"},
       {},
       "the options --include-ignored and --ignored are mutually exclusive"},
      {{"--format=json", "--color=x", "--test-threads=0"},
       {},
       "argument for --test-threads must not be 0"},
      {{"--format=json", "--color=x"},
       {},
       "argument for --color must be auto, always, or never (was x)"},
  };
  for (const auto& c : cases) {
    use_env(c.env);
    EXPECT_EQ(error_of(parse(c.args)), c.message) << show(c.args);
  }
}

TEST_F(CommandLine, HelpIsShownBeforeAnyValueIsChecked) {
  const std::vector<std::vector<std::string>> cases = {
      {"-h"},
      {"--help"},
      {"--h"},
      {"-qh"},
      {"-h", "--color=purple"},
      {"--test-threads=0", "--format=json", "-Zfoo", "--shuffle", "--ignored", "--include-ignored",
       "--help"},
  };
  // Not even a faulty environment value is read.
  use_env({{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_SHUFFLE_SEED", "abc"}, {"TEST_TIME_UNIT", "x"}});
  for (const auto& args : cases) {
    ::testing::internal::CaptureStdout();
    const ParseResult result = parse(args);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::holds_alternative<HelpShown>(result)) << show(args);
    EXPECT_EQ(printed, help_text("maybes2")) << show(args);
  }
  ::testing::internal::CaptureStdout();
  parse_command_line({"./target/tallies4", "-h", "-Z", "unstable-options", "--report-time"});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), help_text("./target/tallies4"));
}

TEST_F(CommandLine, OptionsOfAcceptedLines) {
  struct Case {
    std::vector<std::string> args;
    Env env;
    std::function<void(RunOptions&)> expect;  // applied to the defaults
  };
  const std::vector<Case> cases = {
      {{}, {}, [](RunOptions&) {}},
      {{"--list"}, {}, [](RunOptions& o) { o.list = true; }},
      {{"a", "-", "", "b"},
       {},
       [](RunOptions& o) {
         o.filters = {"a", "-", "", "b"};
       }},
      {{" a ", "--exact", "b"},
       {},
       [](RunOptions& o) {
         o.filters = {" a ", "b"};
         o.exact = true;
       }},
      {{"a", "--", "--list", "-q", "--"},
       {},
       [](RunOptions& o) {
         o.filters = {"a", "--list", "-q", "--"};
       }},
      {{"--skip", "a", "--skip=b", "--skip", "--list", "--skip="},
       {},
       [](RunOptions& o) {
         o.skip = {"a", "b", "--list", ""};
       }},
      {{"--skip", "-q"}, {}, [](RunOptions& o) { o.skip = {"-q"}; }},
      {{"--logfile", "--list"}, {}, [](RunOptions& o) { o.logfile = "--list"; }},
      {{"--logfile="}, {}, [](RunOptions& o) { o.logfile = ""; }},
      {{"--logfile", "--"}, {}, [](RunOptions& o) { o.logfile = "--"; }},
      {{"--include-ignored"}, {}, [](RunOptions& o) { o.ignored_mode = IgnoredMode::Include; }},
      {{"--ignored"}, {}, [](RunOptions& o) { o.ignored_mode = IgnoredMode::Only; }},
      {{"--test"}, {}, [](RunOptions&) {}},
      {{"--bench"},
       {},
       [](RunOptions& o) {
         o.run_benchmarks = true;
         o.run_tests = false;
       }},
      {{"--test", "--bench"}, {}, [](RunOptions& o) { o.run_benchmarks = true; }},
      {{"--nocapture"}, {}, [](RunOptions& o) { o.nocapture = true; }},
      {{"--test-threads", "1"}, {}, [](RunOptions& o) { o.test_threads = 1; }},
      {{"--test-threads=+4"}, {}, [](RunOptions& o) { o.test_threads = 4; }},
      {{"--test-threads", "18446744073709551615"},
       {},
       [](RunOptions& o) { o.test_threads = 18446744073709551615u; }},
      {{"--color", "auto"}, {}, [](RunOptions& o) { o.color = ColorChoice::Auto; }},
      {{"--color=always"}, {}, [](RunOptions& o) { o.color = ColorChoice::Always; }},
      {{"--color", "never"}, {}, [](RunOptions& o) { o.color = ColorChoice::Never; }},
      {{"-q"}, {}, [](RunOptions& o) { o.format = ReportFormat::Terse; }},
      {{"--q"}, {}, [](RunOptions& o) { o.format = ReportFormat::Terse; }},
      {{"--quiet"}, {}, [](RunOptions& o) { o.format = ReportFormat::Terse; }},
      {{"-q", "--format", "pretty"}, {}, [](RunOptions&) {}},
      {{"--format=terse"}, {}, [](RunOptions& o) { o.format = ReportFormat::Terse; }},
      {{"--show-output"}, {}, [](RunOptions& o) { o.show_output = true; }},
      {{"-qZunstable-options", "--format", "json"},
       bootstrap,
       [](RunOptions& o) { o.format = ReportFormat::Json; }},
      {{"--Z=unstable-options", "--format=junit"},
       {{"UNSTABLE_BOOTSTRAP", "0"}},
       [](RunOptions& o) { o.format = ReportFormat::Junit; }},
      {{"-Z", "unstable-options", "--force-run-in-process", "--exclude-should-panic", "--shuffle",
        "--shuffle-seed", "+7"},
       bootstrap,
       [](RunOptions& o) {
         o.force_run_in_process = true;
         o.exclude_should_panic = true;
         o.shuffle = true;
         o.shuffle_seed = 7;
       }},
      {{"-Zunstable-options", "--shuffle-seed=18446744073709551615"},
       bootstrap,
       [](RunOptions& o) { o.shuffle_seed = 18446744073709551615u; }},
      {{"-Zunstable-options", "--report-time"},
       bootstrap,
       [](RunOptions& o) {
         o.timing = TimingOptions{};
         o.timing->unit = {Duration::from_millis(50), Duration::from_millis(100)};
         o.timing->integration = {Duration::from_millis(500), Duration{1, 0}};
         o.timing->doc = {Duration::from_millis(500), Duration{1, 0}};
       }},
      {{"-Zunstable-options", "--ensure-time"},
       bootstrap,
       [](RunOptions& o) {
         o.timing = TimingOptions{};
         o.timing->enforce = true;
       }},
      {{"-Zunstable-options", "--report-time", "--ensure-time"},
       bootstrap,
       [](RunOptions& o) {
         o.timing = TimingOptions{};
         o.timing->enforce = true;
       }},
  };
  for (const auto& c : cases) {
    use_env(c.env);
    RunOptions expected;
    c.expect(expected);
    const ParseResult result = parse(c.args);
    ASSERT_TRUE(std::holds_alternative<RunOptions>(result))
        << show(c.args) << ": " << error_of(result);
    EXPECT_EQ(describe(std::get<RunOptions>(result)), describe(expected)) << show(c.args);
  }
}

// Environment values count only when set and valid UTF-8, and are never trimmed.
TEST_F(CommandLine, EnvironmentSettings) {
  struct Case {
    std::vector<std::string> args;
    Env env;
    std::function<void(RunOptions&)> expect;
  };
  const std::vector<std::string> z = {"-Zunstable-options"};
  const std::vector<Case> cases = {
      {{}, {{"TEST_NOCAPTURE", "0"}}, [](RunOptions&) {}},
      {{}, {{"TEST_NOCAPTURE", ""}}, [](RunOptions& o) { o.nocapture = true; }},
      {{}, {{"TEST_NOCAPTURE", "false"}}, [](RunOptions& o) { o.nocapture = true; }},
      {{}, {{"TEST_NOCAPTURE", " 0"}}, [](RunOptions& o) { o.nocapture = true; }},
      {{}, {{"TEST_NOCAPTURE", "\xff"}}, [](RunOptions&) {}},
      {{"--nocapture"}, {{"TEST_NOCAPTURE", "0"}}, [](RunOptions& o) { o.nocapture = true; }},
      {{}, {{"TEST_SHUFFLE", "1"}, {"TEST_SHUFFLE_SEED", "abc"}}, [](RunOptions&) {}},
      {z,
       {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_SHUFFLE", "1"}},
       [](RunOptions& o) { o.shuffle = true; }},
      {z,
       {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_SHUFFLE", ""}},
       [](RunOptions& o) { o.shuffle = true; }},
      {z, {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_SHUFFLE", "0"}}, [](RunOptions&) {}},
      {z, {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_SHUFFLE", "\xff"}}, [](RunOptions&) {}},
      {{"-Zunstable-options", "--shuffle"},
       {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_SHUFFLE", "0"}},
       [](RunOptions& o) { o.shuffle = true; }},
      {z,
       {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_SHUFFLE_SEED", "42"}},
       [](RunOptions& o) { o.shuffle_seed = 42; }},
      {z,
       {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_SHUFFLE_SEED", "+0"}},
       [](RunOptions& o) { o.shuffle_seed = 0; }},
      {z, {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_SHUFFLE_SEED", "\xff"}}, [](RunOptions&) {}},
      {{"-Zunstable-options", "--shuffle-seed", "5"},
       {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_SHUFFLE_SEED", "abc"}},
       [](RunOptions& o) { o.shuffle_seed = 5; }},
      // The time variables are read only for --report-time and --ensure-time.
      {{}, {{"TEST_TIME_UNIT", "20,10"}, {"TEST_TIME_DOCTEST", "x"}}, [](RunOptions&) {}},
      {{"-Zunstable-options", "--report-time"},
       {{"UNSTABLE_BOOTSTRAP", ""},
        {"TEST_TIME_UNIT", "10,20"},
        {"TEST_TIME_INTEGRATION", "5,5"},
        {"TEST_TIME_DOCTEST", "+1500,+2000"}},
       [](RunOptions& o) {
         o.timing = TimingOptions{};
         o.timing->unit = {Duration::from_millis(10), Duration::from_millis(20)};
         o.timing->integration = {Duration::from_millis(5), Duration::from_millis(5)};
         o.timing->doc = {Duration{1, 500'000'000}, Duration{2, 0}};
       }},
      {{"-Zunstable-options", "--ensure-time"},
       {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_TIME_UNIT", "\xff"}, {"TEST_TIME_DOCTEST", "0,0"}},
       [](RunOptions& o) {
         o.timing = TimingOptions{};
         o.timing->enforce = true;
         o.timing->doc = {};
       }},
  };
  for (const auto& c : cases) {
    use_env(c.env);
    RunOptions expected;
    c.expect(expected);
    const ParseResult result = parse(c.args);
    ASSERT_TRUE(std::holds_alternative<RunOptions>(result))
        << show(c.args) << ": " << error_of(result);
    EXPECT_EQ(describe(std::get<RunOptions>(result)), describe(expected)) << show(c.args);
  }
}

// The message of the failure that `action` raises, or a note that it raised none.
std::string raised_by(const std::function<void()>& action) {
  try {
    action();
  } catch (const report::failure::Failure& failure) {
    return std::string(report::failure::payload_text(failure.payload()).value_or("<no text>"));
  }
  return "<nothing raised>";
}

// Faulty seeds and time limits end the process through a failure, not a refusal.
TEST_F(CommandLine, FaultyEnvironmentValuesRaiseFailures) {
  struct Case {
    std::vector<std::string> args;
    Env env;
    std::string message;
  };
  const std::vector<std::string> report_time = {"-Zunstable-options", "--report-time"};
  const std::string two_numbers = " expected to have 2 numbers separated by comma, but got ";
  const std::string not_a_number = " is expected to be a number, but got ";
  const std::vector<Case> cases = {
      {{"-Zunstable-options"},
       {{"TEST_SHUFFLE_SEED", "abc"}},
       "TEST_SHUFFLE_SEED is `abc`, should be a number."},
      {{"-Zunstable-options"},
       {{"TEST_SHUFFLE_SEED", " 42"}},
       "TEST_SHUFFLE_SEED is ` 42`, should be a number."},
      {{"-Zunstable-options", "--shuffle"},
       {{"TEST_SHUFFLE_SEED", ""}},
       "TEST_SHUFFLE_SEED is ``, should be a number."},
      {report_time,
       {{"TEST_TIME_UNIT", "20,10"}},
       "Test execution warn time should be less or equal to the critical time"},
      {report_time,
       {{"TEST_TIME_UNIT", "10"}},
       "Duration variable TEST_TIME_UNIT" + two_numbers + "10"},
      {report_time,
       {{"TEST_TIME_UNIT", "10,2x"}},
       "Duration value in variable TEST_TIME_UNIT" + not_a_number + "2x"},
      {report_time,
       {{"TEST_TIME_UNIT", "x,2y"}},
       "Duration value in variable TEST_TIME_UNIT" + not_a_number + "x"},
      {report_time,
       {{"TEST_TIME_UNIT", ",5"}},
       "Duration value in variable TEST_TIME_UNIT" + not_a_number},
      {report_time,
       {{"TEST_TIME_UNIT", "1,2,3"}},
       "Duration value in variable TEST_TIME_UNIT" + not_a_number + "2,3"},
      {report_time,
       {{"TEST_TIME_UNIT", " 1,2"}},
       "Duration value in variable TEST_TIME_UNIT" + not_a_number + " 1"},
      {report_time,
       {{"TEST_TIME_UNIT", "1,18446744073709551616"}},
       "Duration value in variable TEST_TIME_UNIT" + not_a_number + "18446744073709551616"},
      // The first faulty variable, in the order unit, integration, doc, stops the reading.
      {{"-Zunstable-options", "--ensure-time"},
       {{"TEST_TIME_UNIT", "1,2"}, {"TEST_TIME_INTEGRATION", "x"}, {"TEST_TIME_DOCTEST", "2,1"}},
       "Duration variable TEST_TIME_INTEGRATION" + two_numbers + "x"},
      {report_time,
       {{"TEST_TIME_DOCTEST", "5"}, {"TEST_TIME_INTEGRATION", "2,1"}},
       "Test execution warn time should be less or equal to the critical time"},
      {report_time,
       {{"TEST_TIME_DOCTEST", ""}},
       "Duration variable TEST_TIME_DOCTEST" + two_numbers},
  };
  for (const auto& c : cases) {
    Env env = c.env;
    env["UNSTABLE_BOOTSTRAP"] = "";
    use_env(env);
    EXPECT_EQ(raised_by([&] { parse(c.args); }), c.message) << show(c.args);
  }
}

TEST_F(CommandLine, DefaultConcurrencyReadsTestThreads) {
  const std::uint64_t processors = available_processors().value_or(1);
  ASSERT_GE(processors, 1u);
  EXPECT_EQ(default_concurrency(), processors);

  struct Case {
    const char* value;
    std::uint64_t threads;
  };
  for (const Case c : {Case{"4", 4}, Case{"+4", 4}, Case{"1", 1}, Case{"\xff", processors}}) {
    setenv("TEST_THREADS", c.value, 1);
    EXPECT_EQ(default_concurrency(), c.threads) << c.value;
  }
  for (const char* value : {"0", "+0", "abc", "", " 4", "4 ", "-1", "18446744073709551616"}) {
    setenv("TEST_THREADS", value, 1);
    EXPECT_EQ(raised_by([] { default_concurrency(); }),
              "TEST_THREADS is `" + std::string(value) + "`, should be a positive integer.")
        << value;
  }
}

TEST(NumberParse, AcceptsOptionalPlusAndDigitsOnly) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> value;
    const char* error;
  };
  const char* empty = "cannot parse integer from empty string";
  const char* invalid = "invalid digit found in string";
  const char* too_large = "number too large to fit in target type";
  const Case cases[] = {
      {"0", 0, ""},
      {"+0", 0, ""},
      {"007", 7, ""},
      {"+42", 42, ""},
      {"18446744073709551615", 18446744073709551615u, ""},
      {"", std::nullopt, empty},
      {"+", std::nullopt, invalid},
      {"-", std::nullopt, invalid},
      {"-0", std::nullopt, invalid},
      {"++1", std::nullopt, invalid},
      {" 1", std::nullopt, invalid},
      {"1 ", std::nullopt, invalid},
      {"1_000", std::nullopt, invalid},
      {"0x10", std::nullopt, invalid},
      {"\xef\xbc\x91", std::nullopt, invalid},  // a full-width digit one
      {"18446744073709551616", std::nullopt, too_large},
      {"99999999999999999999", std::nullopt, too_large},
  };
  for (const auto& c : cases) {
    const ParsedU64 parsed = parse_u64(c.text);
    EXPECT_EQ(parsed.value, c.value) << c.text;
    if (!c.value) {
      EXPECT_EQ(parsed.error, c.error) << c.text;
    }
  }
}

}  // namespace
}  // namespace runner
