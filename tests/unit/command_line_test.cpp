/*
 * Checks how a command line and environment variables become run options, a help request, a
 * refusal or a failure. Most tests are tables: a row's arguments go through the parser with a
 * lookup over a small map, and the result is turned into text so that one comparison covers it.
 * The tables also fix which of several faults is reported and which variables are read at all.
 * Later tests cover the default number of threads and the number parser, and a fixture repeats
 * some cases against the real process environment, which it saves and restores.
 */
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "report/failure/failure.h"
#include "runner/process/concurrency.h"
#include "runner/process/number_parse.h"
#include "runner/settings/command_line.h"
#include "tests/support/env_lookup.h"

namespace runner::settings {
namespace {

using testsupport::Env;
using testsupport::lookup_in;

// The parser takes the first element as the program name, so one is put in front. Without it the
// first argument of a row would be lost. The arguments are taken by value because the insertion
// changes them.
ParseResult parse(std::vector<std::string> args, const Env& env = {}) {
  args.insert(args.begin(), "maybes2");
  return parse_command_line(args, lookup_in(env));
}

// The brackets keep empty arguments and spaces visible: "a" and "" give "[a][]".
std::string show(const std::vector<std::string>& args) {
  std::string text;
  for (const auto& arg : args)
    text += "[" + arg + "]";
  return text;
}

std::string describe(const data::Duration& d) {
  return std::to_string(d.secs) + "s" + std::to_string(d.nanos) + "ns";
}

std::string describe(const data::TimeLimit& limit) {
  return describe(limit.warn) + "/" + describe(limit.critical);
}

// Every field of the options, so that one comparison shows what differs.
std::string describe(const RunOptions& o) {
  std::ostringstream out;
  // Each list ends with a space, which separates it from the next field.
  auto list = [&](const std::vector<std::string>& texts) { out << show(texts) << " "; };
  out << "list=" << o.list << " filters=";
  list(o.filters);
  // Enumerations are printed as their numbers. The log file is put in brackets when it is set, so
  // an empty name, "[]", differs from "none".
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
  // Absent timing and timing with default limits must read differently, because the first means
  // that no time option was given.
  if (o.timing) {
    out << "enforce:" << o.timing->enforce << " unit:" << describe(o.timing->unit)
        << " integration:" << describe(o.timing->integration) << " doc:" << describe(o.timing->doc);
  } else {
    out << "none";
  }
  out << " fail_fast=" << o.fail_fast << " show_output=" << o.show_output;
  return out.str();
}

// The kind of a result and its text, so that a failure and a refusal with the same message
// still differ.
std::string kind_of(const ParseResult& result) {
  // The alternatives exclude one another, so the order of these tests does not matter. Accepted
  // options yield a fixed word only, and their contents are compared through describe.
  if (const auto* help = std::get_if<HelpRequested>(&result))
    return "help: " + help->program;
  if (const auto* error = std::get_if<CommandLineError>(&result))
    return "error: " + error->message;
  if (const auto* failure = std::get_if<SettingFailure>(&result))
    return "failure: " + failure->message;
  return "options";
}

// Makes the parser accept -Z. The empty value is enough, as the variable only has to be set;
// another row uses "0" with the same effect.
const Env bootstrap = {{"UNSTABLE_BOOTSTRAP", ""}};

// The grammar pass: the first failure in argument order wins, then repetitions in table order.
TEST(CommandLine, GrammarRefusals) {
  // The whole line is scanned before repetitions are looked for, so "--exact --exact --bogus"
  // reports bogus. Short and long forms count as one option, hence "-q --quiet" is a repetition of
  // quiet, and single letters also work after two dashes. In a cluster the letters are read one by
  // one until Z, which takes the rest as its argument, so "-q=x" fails at "=". A two-byte
  // character is reported whole. A help request does not hide a fault in the grammar.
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
    // The prefix demands a refusal of the command line; a setting failure with the same message
    // would not match.
    EXPECT_EQ(kind_of(parse(c.args)), "error: " + c.message) << show(c.args);
  }
}

// The checks after the grammar pass, in their own order whatever the order of the arguments.
TEST(CommandLine, ValidationRefusals) {
  // The common end of the refusals for unstable options used without -Z unstable-options. Setting
  // the bootstrap variable alone does not enable them.
  const std::string nightly = " is only accepted on the nightly compiler with -Z unstable-options";
  struct Case {
    // The last rows carry several faults at once and drop the one reported before, so the next
    // check in line shows itself. For example, json format, a bad colour and zero threads report
    // the threads; without the threads the colour is reported. A new check needs such a row to fix
    // its place.
    std::vector<std::string> args;
    // Without the bootstrap variable -Z is refused whatever its value. With it the value must
    // match "unstable-options" exactly, letter case included. The permission is also checked
    // before the value of an unstable option, so "--shuffle-seed=x" without -Z complains about the
    // missing permission and not about x.
    Env env;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"-Z", "unstable-options"}, {}, "the option `Z` is only accepted on the nightly compiler"},
      {{"-Zfoo"}, {}, "the option `Z` is only accepted on the nightly compiler"},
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
    EXPECT_EQ(kind_of(parse(c.args, c.env)), "error: " + c.message) << show(c.args);
  }
}

// Once the grammar holds, help wins over the later checks, wherever it stands: the longest row has
// a bad thread count, a bad -Z value and two conflicting flags, yet still yields help.
TEST(CommandLine, HelpIsRequestedBeforeAnyValueIsChecked) {
  const std::vector<std::vector<std::string>> cases = {
      {"-h"},
      {"--help"},
      {"--h"},
      {"-qh"},
      {"-h", "--color=purple"},
      {"--test-threads=0", "--format=json", "-Zfoo", "--shuffle", "--ignored", "--include-ignored",
       "--help"},
  };
  // Not even a faulty environment value is read, and the driver, not the parser, prints.
  const Env faulty = {
      {"UNSTABLE_BOOTSTRAP", ""}, {"TEST_SHUFFLE_SEED", "abc"}, {"TEST_TIME_UNIT", "x"}};
  for (const auto& args : cases) {
    ::testing::internal::CaptureStdout();
    // The call has to lie between the start and the end of the capture, or output printed by the
    // parser would go unnoticed.
    const ParseResult result = parse(args, faulty);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << show(args);
    EXPECT_EQ(kind_of(result), "help: maybes2") << show(args);
  }
  // The program is returned exactly as it was passed, path included.
  EXPECT_EQ(kind_of(parse_command_line(
                {"./target/tallies4", "-h", "-Z", "unstable-options", "--report-time"},
                lookup_in(faulty))),
            "help: ./target/tallies4");
}

// `result` must be the default options as changed by `expect`.
void expect_options(const ParseResult& result, const std::function<void(RunOptions&)>& expect,
                    const std::vector<std::string>& args) {
  // Starting from the defaults means that a row names only what its arguments change, and an
  // option that also altered another printed field would show as a difference.
  RunOptions expected;
  expect(expected);
  // A fatal assertion leaves only this function, so the caller's loop goes on with its next row.
  // It also keeps the std::get below from throwing on a refusal.
  ASSERT_TRUE(std::holds_alternative<RunOptions>(result)) << show(args) << ": " << kind_of(result);
  EXPECT_EQ(describe(std::get<RunOptions>(result)), describe(expected)) << show(args);
}

TEST(CommandLine, OptionsOfAcceptedLines) {
  // Some rows expect no change at all. One is "-q --format pretty", where the explicit format wins
  // over the short form for terse. Options that take a value accept the next argument even if it
  // looks like an option, so "--logfile --list" names a file and lists nothing.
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
         // A lone dash and an empty argument are filters, not malformed options.
         o.filters = {"a", "-", "", "b"};
       }},
      {{" a ", "--exact", "b"},
       {},
       [](RunOptions& o) {
         // Filters keep their spaces, and options may stand between them.
         o.filters = {" a ", "b"};
         o.exact = true;
       }},
      {{"a", "--", "--list", "-q", "--"},
       {},
       [](RunOptions& o) {
         // The first "--" ends the options and is dropped. What follows is a filter, a second "--"
         // included.
         o.filters = {"a", "--list", "-q", "--"};
       }},
      {{"--skip", "a", "--skip=b", "--skip", "--list", "--skip="},
       {},
       [](RunOptions& o) {
         // Repetition is allowed here and the order is kept. The third value is "--list", taken as
         // text, so the listing stays off. "--skip=" adds an empty entry.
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
         // Asking for benchmarks alone switches the tests off. With --test as well, as in the next
         // row, run_tests keeps its default.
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
         // -Z unstable-options admits the whole group of unstable options at once. The seed "+7"
         // is read as 7, since a leading plus is allowed.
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
         // The limits are written out instead of being left to TimingOptions, so that a change of
         // the default values is noticed here. The two rows below do rely on those defaults.
         o.timing = data::TimingOptions{};
         o.timing->unit = {data::Duration::from_millis(50), data::Duration::from_millis(100)};
         o.timing->integration = {data::Duration::from_millis(500), data::Duration{1, 0}};
         o.timing->doc = {data::Duration::from_millis(500), data::Duration{1, 0}};
       }},
      {{"-Zunstable-options", "--ensure-time"},
       bootstrap,
       [](RunOptions& o) {
         // This option turns timing on by itself; --report-time is not needed.
         o.timing = data::TimingOptions{};
         o.timing->enforce = true;
       }},
      {{"-Zunstable-options", "--report-time", "--ensure-time"},
       bootstrap,
       [](RunOptions& o) {
         // Enforcement holds when both options are given, so the reporting option does not weaken
         // it.
         o.timing = data::TimingOptions{};
         o.timing->enforce = true;
       }},
  };
  for (const auto& c : cases) {
    expect_options(parse(c.args, c.env), c.expect, c.args);
  }
}

// Environment values are never trimmed, and those of unstable settings need -Z unstable-options.
TEST(CommandLine, EnvironmentSettings) {
  // Only the exact text "0" switches capturing back on for TEST_NOCAPTURE; "", "false" and " 0"
  // all count as a request not to capture. TEST_SHUFFLE also takes an empty value as on and "0" as
  // off. An option on the command line wins over its variable, so --shuffle stands against "0",
  // and a given seed leaves a faulty one in the environment unread.
  struct Case {
    std::vector<std::string> args;
    Env env;
    std::function<void(RunOptions&)> expect;
  };
  // Unstable variables are simply ignored without this argument: the row with a faulty seed and no
  // -Z is accepted with the defaults.
  const std::vector<std::string> z = {"-Zunstable-options"};
  const std::vector<Case> cases = {
      {{}, {{"TEST_NOCAPTURE", "0"}}, [](RunOptions&) {}},
      {{}, {{"TEST_NOCAPTURE", ""}}, [](RunOptions& o) { o.nocapture = true; }},
      {{}, {{"TEST_NOCAPTURE", "false"}}, [](RunOptions& o) { o.nocapture = true; }},
      {{}, {{"TEST_NOCAPTURE", " 0"}}, [](RunOptions& o) { o.nocapture = true; }},
      {{"--nocapture"}, {{"TEST_NOCAPTURE", "0"}}, [](RunOptions& o) { o.nocapture = true; }},
      {{}, {{"TEST_SHUFFLE", "1"}, {"TEST_SHUFFLE_SEED", "abc"}}, [](RunOptions&) {}},
      {z,
       {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_SHUFFLE", "1"}},
       [](RunOptions& o) { o.shuffle = true; }},
      {z,
       {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_SHUFFLE", ""}},
       [](RunOptions& o) { o.shuffle = true; }},
      {z, {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_SHUFFLE", "0"}}, [](RunOptions&) {}},
      {{"-Zunstable-options", "--shuffle"},
       {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_SHUFFLE", "0"}},
       [](RunOptions& o) { o.shuffle = true; }},
      {z,
       {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_SHUFFLE_SEED", "42"}},
       [](RunOptions& o) { o.shuffle_seed = 42; }},
      {z,
       {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_SHUFFLE_SEED", "+0"}},
       [](RunOptions& o) { o.shuffle_seed = 0; }},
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
         // The values are milliseconds: "10,20" gives 10 ms and 20 ms. In "+1500,+2000" the signs
         // are accepted, and 1500 ms split into 1 s and 500,000,000 ns.
         o.timing = data::TimingOptions{};
         o.timing->unit = {data::Duration::from_millis(10), data::Duration::from_millis(20)};
         o.timing->integration = {data::Duration::from_millis(5), data::Duration::from_millis(5)};
         o.timing->doc = {data::Duration{1, 500'000'000}, data::Duration{2, 0}};
       }},
      {{"-Zunstable-options", "--ensure-time"},
       {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_TIME_DOCTEST", "0,0"}},
       [](RunOptions& o) {
         // Zero limits are valid and differ from unset ones: "0,0" replaces the doc limits by
         // zeros, while the unit and integration limits keep their defaults because their
         // variables are not set.
         o.timing = data::TimingOptions{};
         o.timing->enforce = true;
         o.timing->doc = {};
       }},
  };
  for (const auto& c : cases) {
    expect_options(parse(c.args, c.env), c.expect, c.args);
  }
}

// An environment value that cannot be used is a failure, not a refusal, and it takes the place
// of its variable in the order of the checks.
TEST(CommandLine, EnvironmentFailuresInTheOrderOfTheChecks) {
  // The time limits are read first, then the seed, and then come the checks of the ignored flags,
  // threads, colour and format. A seed given as an option is the one that is checked:
  // "--shuffle-seed=x" is refused for x, although the variable holds a faulty value too.
  struct Case {
    std::vector<std::string> args;
    Env env;
    std::string result;
  };
  const std::string bad_seed = "failure: TEST_SHUFFLE_SEED is `abc`, should be a number.";
  // A single number without a comma, so the refusal is about the count of numbers.
  const std::string bad_unit =
      "failure: Duration variable TEST_TIME_UNIT expected to have 2 numbers separated by comma, "
      "but got 10";
  const std::vector<Case> cases = {
      {{"-Zunstable-options"}, {{"TEST_SHUFFLE_SEED", "abc"}}, bad_seed},
      {{"-Zunstable-options"},
       {{"TEST_SHUFFLE_SEED", " 42"}},
       "failure: TEST_SHUFFLE_SEED is ` 42`, should be a number."},
      {{"-Zunstable-options", "--shuffle"},
       {{"TEST_SHUFFLE_SEED", ""}},
       "failure: TEST_SHUFFLE_SEED is ``, should be a number."},
      {{"-Zunstable-options", "--report-time"}, {{"TEST_TIME_UNIT", "10"}}, bad_unit},
      {{"-Zunstable-options", "--ensure-time"},
       {{"TEST_TIME_INTEGRATION", "2,1"}},
       "failure: Test execution warn time should be less or equal to the critical time"},
      // Earlier checks win over the environment...
      {{"--report-time", "--bogus"},
       {{"TEST_TIME_UNIT", "10"}},
       "error: Unrecognized option: 'bogus'"},
      {{"-Zfoo", "--report-time"}, {{"TEST_TIME_UNIT", "10"}}, "error: Unrecognized option to `Z`"},
      {{"-Zunstable-options", "--shuffle-seed=x"},
       {{"TEST_SHUFFLE_SEED", "abc"}},
       "error: argument for --shuffle-seed must be a number (error: invalid digit found in "
       "string)"},
      // ...and the environment over later checks: the time limits come before the seed.
      {{"-Zunstable-options", "--report-time", "--shuffle-seed=x"},
       {{"TEST_TIME_UNIT", "10"}},
       bad_unit},
      {{"-Zunstable-options", "--report-time"},
       {{"TEST_TIME_UNIT", "10"}, {"TEST_SHUFFLE_SEED", "abc"}},
       bad_unit},
      {{"-Zunstable-options", "--include-ignored", "--ignored", "--test-threads=0", "--color=x",
        "--format=xml"},
       {{"TEST_SHUFFLE_SEED", "abc"}},
       bad_seed},
  };
  for (const auto& c : cases) {
    Env env = c.env;
    // Added to a copy in each row, as -Z would otherwise be refused before a faulty variable could
    // be reached.
    env["UNSTABLE_BOOTSTRAP"] = "";
    EXPECT_EQ(kind_of(parse(c.args, env)), c.result) << show(c.args);
  }
}

// What a sharding test executor sets: the shard, the status file, a report file and a filter.
TEST(CommandLine, TestExecutorSettings) {
  // The two shard variables belong together, and either one alone is a failure. The total must be
  // at least 1 and the index counts from 0, so with a total of 4 the index 3 is accepted and 4 is
  // not. The total is checked before the index is missed: "x" alone is reported as a bad number.
  struct Case {
    Env env;
    std::string result;  // a refusal, or the shard as "total/index"
  };
  const std::vector<Case> cases = {
      {{}, "none"},
      {{{"TEST_TOTAL_SHARDS", "4"}, {"TEST_SHARD_INDEX", "0"}}, "4/0"},
      {{{"TEST_TOTAL_SHARDS", "+4"}, {"TEST_SHARD_INDEX", "3"}}, "4/3"},
      {{{"TEST_TOTAL_SHARDS", "1"}, {"TEST_SHARD_INDEX", "0"}}, "1/0"},
      {{{"TEST_TOTAL_SHARDS", "4"}, {"TEST_SHARD_INDEX", "4"}},
       "failure: TEST_SHARD_INDEX is `4`, should be a number below 4."},
      {{{"TEST_TOTAL_SHARDS", "4"}, {"TEST_SHARD_INDEX", "-1"}},
       "failure: TEST_SHARD_INDEX is `-1`, should be a number below 4."},
      {{{"TEST_TOTAL_SHARDS", "0"}, {"TEST_SHARD_INDEX", "0"}},
       "failure: TEST_TOTAL_SHARDS is `0`, should be a positive integer."},
      {{{"TEST_TOTAL_SHARDS", "x"}},
       "failure: TEST_TOTAL_SHARDS is `x`, should be a positive integer."},
      {{{"TEST_TOTAL_SHARDS", "4"}},
       "failure: TEST_TOTAL_SHARDS is set, but TEST_SHARD_INDEX is not."},
      {{{"TEST_SHARD_INDEX", "1"}},
       "failure: TEST_SHARD_INDEX is set, but TEST_TOTAL_SHARDS is not."},
  };
  for (const auto& c : cases) {
    const ParseResult parsed = parse({}, c.env);
    std::string result = kind_of(parsed);
    // For accepted options the text from kind_of is replaced by the shard, or by "none" if there
    // is none. A refusal keeps its text.
    if (const auto* options = std::get_if<RunOptions>(&parsed)) {
      result = options->shard ? std::to_string(options->shard->total) + "/" +
                                    std::to_string(options->shard->index)
                              : "none";
    }
    EXPECT_EQ(result, c.result) << c.env.size();
  }
  // The filter from the environment is added after those of the command line and does not replace
  // them.
  const ParseResult parsed = parse({"--exact", "a"}, {{"TEST_SHARD_STATUS_FILE", "/tmp/status"},
                                                      {"XML_OUTPUT_FILE", "/tmp/report.xml"},
                                                      {"TESTBRIDGE_TEST_ONLY", "tests::b"}});
  const auto& options = std::get<RunOptions>(parsed);
  EXPECT_EQ(options.shard_status_file, "/tmp/status");
  EXPECT_EQ(options.xml_output_file, "/tmp/report.xml");
  // The extra parentheses are needed because the macro would otherwise split its arguments at the
  // comma inside the braces.
  EXPECT_EQ(options.filters, (std::vector<std::string>{"a", "tests::b"}));
  // An empty variable adds no filter, unlike an empty argument on the command line, which is kept
  // as one.
  EXPECT_TRUE(std::get<RunOptions>(parse({}, {{"TESTBRIDGE_TEST_ONLY", ""}})).filters.empty());
}

// Each variable is looked up only when its value can change the result: never for the help,
// TEST_THREADS never (a listing does not need it), and nothing after a failure.
TEST(CommandLine, ReadsOnlyTheVariablesItNeeds) {
  // The names are compared in the order of their lookup. A variable whose option was given is
  // skipped: --nocapture removes TEST_NOCAPTURE from the list, and --shuffle with a seed removes
  // both shuffle variables. --report-time without -Z is refused before anything is read.
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> read;
  };
  // The faulty integration limit ends the reading in the --report-time row, so neither the doc
  // variable nor a later one may appear there. The other rows do not read it and are unaffected.
  const Env env = {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_TIME_INTEGRATION", "x"}};
  // A line that is accepted also reads the default exclusive group and what a sharding test
  // executor sets, last.
  const std::vector<std::string> executor = {"TEST_EXCLUSIVE_DEFAULT", "TEST_TOTAL_SHARDS",
                                             "TEST_SHARD_INDEX",       "TEST_SHARD_STATUS_FILE",
                                             "XML_OUTPUT_FILE",        "TESTBRIDGE_TEST_ONLY"};
  // Appends the common tail to the names a row expects, so the rows spell out only what differs.
  // Rows that end in help, a refusal or a failure do not use it.
  auto then_executor = [&](std::vector<std::string> names) {
    names.insert(names.end(), executor.begin(), executor.end());
    return names;
  };
  const std::vector<Case> cases = {
      {{}, then_executor({"TEST_NOCAPTURE"})},
      {{"--list"}, then_executor({"TEST_NOCAPTURE"})},
      {{"--report-time", "--list"}, {}},
      {{"--nocapture"}, then_executor({})},
      {{"-Zunstable-options", "--nocapture"},
       then_executor({"UNSTABLE_BOOTSTRAP", "TEST_SHUFFLE", "TEST_SHUFFLE_SEED"})},
      {{"-Zunstable-options", "--shuffle", "--shuffle-seed=1", "--nocapture"},
       then_executor({"UNSTABLE_BOOTSTRAP"})},
      {{"-Zunstable-options", "--report-time"},
       {"UNSTABLE_BOOTSTRAP", "TEST_TIME_UNIT", "TEST_TIME_INTEGRATION"}},
      {{"-h", "-Zunstable-options", "--report-time"}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    // The parser is called directly, because the helper `parse` builds its own lookup and has no
    // way to record the names.
    args.insert(args.begin(), "maybes2");
    std::vector<std::string> read;
    // The result is dropped on purpose; only the recorded lookups matter here.
    parse_command_line(args, lookup_in(env, &read));
    EXPECT_EQ(read, c.read) << show(c.args);
  }
}

// The message of the failure that `action` raises, or a note that it raised none.
std::string raised_by(const std::function<void()>& action) {
  // Only Failure is caught, so another exception would still end the test. The two notes in angle
  // brackets tell a failure without text from none at all.
  try {
    action();
  } catch (const report::failure::Failure& failure) {
    return std::string(report::failure::payload_text(failure.payload()).value_or("<no text>"));
  }
  return "<nothing raised>";
}

// Does nothing, so that an expected failure is not reported while it is installed.
void quiet_hook(const report::failure::RaisedFailure&) {}

TEST(DefaultConcurrency, ReadsTestThreads) {
  // The same fallback of 1 applies where the number of processors cannot be found out, which keeps
  // the expected value usable there.
  const std::uint64_t processors = process::available_processors().value_or(1);
  // Stands before the hook is replaced: a fatal assertion returns at once, and later it would
  // leave the quiet hook installed for other tests.
  ASSERT_GE(processors, 1u);
  // Raised failures are checked through their payload; their reports are only noise here.
  const auto previous_hook = report::failure::set_failure_hook(&quiet_hook);
  // With the variable unset the number of processors is used.
  EXPECT_EQ(default_concurrency(lookup_in({})), processors);

  struct Case {
    const char* value;
    std::uint64_t threads;
  };
  for (const Case c : {Case{"4", 4}, Case{"+4", 4}, Case{"1", 1}}) {
    EXPECT_EQ(default_concurrency(lookup_in({{"TEST_THREADS", c.value}})), c.threads) << c.value;
  }
  // Zero, malformed text and a number too large for 64 bits share one message, unlike
  // --test-threads, which tells them apart. The last value is 2 to the power of 64, one above the
  // largest that fits.
  for (const char* value : {"0", "+0", "abc", "", " 4", "4 ", "-1", "18446744073709551616"}) {
    EXPECT_EQ(raised_by([&] {
                default_concurrency(lookup_in({{"TEST_THREADS", value}}));
              }),
              "TEST_THREADS is `" + std::string(value) + "`, should be a positive integer.")
        << value;
  }
  // The hook outlives this test, so the previous one is put back. The checks above do not return
  // early, which is why this line is reached after a mismatch too.
  report::failure::set_failure_hook(previous_hook);
}

// The process's environment, as the driver hands it to the parser and to default_concurrency:
// a value that is not valid UTF-8 counts as unset, an empty one as set. Every case starts with
// the variables unset; the environment is left as it was found.
class ProcessEnvironment : public ::testing::Test {
 protected:
  // Only the names listed here are saved, cleared between cases and restored. A variable that a
  // new case sets must be added, or it would stay set for the cases and tests that follow.
  static constexpr const char* variables[] = {
      "UNSTABLE_BOOTSTRAP", "TEST_NOCAPTURE",        "TEST_SHUFFLE",      "TEST_SHUFFLE_SEED",
      "TEST_THREADS",       "TEST_TIME_INTEGRATION", "TEST_TIME_DOCTEST", "TEST_TIME_UNIT",
  };

  // Saves without clearing. A test therefore has to call use_env before it relies on the
  // environment.
  void SetUp() override {
    for (const char* name : variables) {
      // The value is copied into a string at once, since the pointer from getenv may not survive
      // later changes to the environment.
      if (const char* value = std::getenv(name))
        saved_[name] = value;
    }
  }
  // A variable that was unset at the start is missing from the saved map, so use_env leaves it
  // unset again.
  void TearDown() override { use_env(saved_); }

  // Replaces the variables of the previous case by `env`.
  static void use_env(const Env& env) {
    // Clearing comes first, because a variable from the case before that is missing in `env` would
    // otherwise remain.
    for (const char* name : variables)
      unsetenv(name);
    for (const auto& [name, value] : env)
      setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  // Holds just the variables that were set at the start; an empty value is kept as set.
  Env saved_;
};

// The byte 0xff cannot occur in UTF-8, so it makes a value invalid. The first two rows are the
// contrast: an empty value still enables -Z and nocapture, while 0xff leaves nocapture at its
// default.
TEST_F(ProcessEnvironment, InvalidTextCountsAsUnset) {
  struct Case {
    std::vector<std::string> args;
    Env env;
    std::function<void(RunOptions&)> expect;
  };
  const std::vector<std::string> z = {"-Zunstable-options"};
  const std::vector<Case> cases = {
      {z, {{"UNSTABLE_BOOTSTRAP", ""}}, [](RunOptions&) {}},
      {{}, {{"TEST_NOCAPTURE", ""}}, [](RunOptions& o) { o.nocapture = true; }},
      {{}, {{"TEST_NOCAPTURE", "\xff"}}, [](RunOptions&) {}},
      {z, {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_SHUFFLE", "\xff"}}, [](RunOptions&) {}},
      {z, {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_SHUFFLE_SEED", "\xff"}}, [](RunOptions&) {}},
      {{"-Zunstable-options", "--ensure-time"},
       {{"UNSTABLE_BOOTSTRAP", ""}, {"TEST_TIME_UNIT", "\xff"}},
       [](RunOptions& o) {
         // An invalid unit limit does not lead to a failure, as other bad text would; the default
         // limits stay.
         o.timing = data::TimingOptions{};
         o.timing->enforce = true;
       }},
  };
  for (const auto& c : cases) {
    use_env(c.env);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "maybes2");
    expect_options(parse_command_line(args, process::env_var), c.expect, c.args);
  }
  // With the bootstrap variable counted as unset, -Z is refused as it would be without it.
  use_env({{"UNSTABLE_BOOTSTRAP", "\xff"}});
  EXPECT_EQ(kind_of(parse_command_line({"maybes2", "-Zunstable-options"}, process::env_var)),
            "error: the option `Z` is only accepted on the nightly compiler");

  const std::uint64_t processors = process::available_processors().value_or(1);
  // Called without an argument, default_concurrency reads the process environment. The invalid
  // value gives the number of processors instead of raising a failure, and the "4" that follows
  // shows that the variable is really read.
  use_env({{"TEST_THREADS", "\xff"}});
  EXPECT_EQ(default_concurrency(), processors);
  use_env({{"TEST_THREADS", "4"}});
  EXPECT_EQ(default_concurrency(), 4u);
}

// Leading zeros are fine, so "007" is 7 and not octal. One plus is allowed but needs a digit after
// it: "+" alone is an invalid digit, not an empty string. A minus is refused even for "-0", and
// spaces, separators, prefixes and digits outside ASCII are refused as well.
TEST(NumberParse, AcceptsOptionalPlusAndDigitsOnly) {
  struct Case {
    const char* text;
    // Absent means that the text must be refused, and then `error` holds the reason.
    std::optional<std::uint64_t> value;
    const char* error;
  };
  // The same three texts appear in brackets in the refusals of --shuffle-seed and --test-threads,
  // so changing one here means changing those rows too.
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
    const process::ParsedU64 parsed = process::parse_u64(c.text);
    EXPECT_EQ(parsed.value, c.value) << c.text;
    // The error is compared only for refused texts; what it holds after a success is left open.
    if (!c.value) {
      EXPECT_EQ(parsed.error, c.error) << c.text;
    }
  }
}

}  // namespace
}  // namespace runner::settings
