// The options of the command line, in the order the help text lists them.
#pragma once

#include <array>
#include <string_view>

namespace runner::settings {

// Decides how read_grammar treats an option: a Flag refuses a value, the other two require one. A
// Flag or Value given twice is an error, while a Repeatable keeps each of its values in order.
enum class OptionKind { Flag, Value, Repeatable };

// One row serves both the parser, which uses the names and the kind, and the help text, which also
// prints the hint and the description. The views do not own their text, so it has to outlive the
// table, as string literals do.
struct OptionSpec {
  // Compared when the name as written is a single character, after one dash or two.
  std::string_view short_name;  // one letter, or empty
  // Must be longer than one character when present, since find_option looks up one-character names
  // among the short names.
  std::string_view long_name;   // empty when the option has only a short name
  OptionKind kind;
  bool unstable;
  // Printed after the name for kinds other than Flag, and not checked against the value given.
  std::string_view hint;         // value hint of options that take a value
  // Each line starts a new row in the help and is wrapped if too long; extra spaces used for
  // alignment here are reduced to one.
  std::string_view description;  // help text; lines separated by '\n'
};

// Names must be unique, since find_option returns the first match, and names that validate asks
// for must stay, since index_of does not check for a missing one. Reordering entries changes the
// help and which repeated option is reported first, but lookups go by name and still work. The
// count has to follow the number of entries: too many entries do not compile, and too few leave
// nameless ones that the help prints as blank rows.
inline constexpr std::array<OptionSpec, 22> option_table{{
    {"", "include-ignored", OptionKind::Flag, false, "", "Run ignored and not ignored tests"},
    {"", "ignored", OptionKind::Flag, false, "", "Run only ignored tests"},
    {"", "force-run-in-process", OptionKind::Flag, true, "",
     "Force tests to run in-process, even in builds where a raised failure aborts the process"},
    {"", "exclude-should-panic", OptionKind::Flag, true, "",
     "Exclude tests marked with a failure_expectation"},
    {"", "test", OptionKind::Flag, false, "", "Run tests and not benchmarks"},
    {"", "bench", OptionKind::Flag, false, "", "Run benchmarks instead of tests"},
    {"", "list", OptionKind::Flag, false, "", "List all tests and benchmarks"},
    {"h", "help", OptionKind::Flag, false, "", "Display this message"},
    {"", "logfile", OptionKind::Value, false, "PATH", "Write logs to the specified file"},
    {"", "nocapture", OptionKind::Flag, false, "",
     "don't capture stdout/stderr of each task, allow printing directly"},
    {"", "test-threads", OptionKind::Value, false, "n_threads",
     "Number of threads used for running tests in parallel"},
    {"", "skip", OptionKind::Repeatable, false, "FILTER",
     "Skip tests whose names contain FILTER (this flag can be used multiple times)"},
    {"q", "quiet", OptionKind::Flag, false, "",
     "Display one character per test instead of one line. Alias to --format=terse"},
    {"", "exact", OptionKind::Flag, false, "", "Exactly match filters rather than by substring"},
    {"", "color", OptionKind::Value, false, "auto|always|never",
     "Configure coloring of output:\n"
     "auto   = colorize if stdout is a tty and tests are run on serially (default);\n"
     "always = always colorize output;\n"
     "never  = never colorize output;"},
    {"", "format", OptionKind::Value, false, "pretty|terse|json|junit",
     "Configure formatting of output:\n"
     "pretty = Print verbose output;\n"
     "terse  = Display one character per test;\n"
     "json   = Output a json document;\n"
     "junit  = Output a JUnit document"},
    {"", "show-output", OptionKind::Flag, false, "", "Show captured stdout of successful tests"},
    {"Z", "", OptionKind::Value, false, "unstable-options",
     "Enable nightly-only flags:\n"
     "unstable-options = Allow use of experimental features"},
    {"", "report-time", OptionKind::Flag, true, "",
     "Show execution time of each test.\n"
     "Threshold values for colorized output can be configured via\n"
     "`TEST_TIME_UNIT`, `TEST_TIME_INTEGRATION` and\n"
     "`TEST_TIME_DOCTEST` environment variables.\n"
     "Expected format of environment variable is `VARIABLE=WARN_TIME,CRITICAL_TIME`.\n"
     "Durations must be specified in milliseconds, e.g. `500,2000` means that the warn time\n"
     "is 0.5 seconds, and the critical time is 2 seconds.\n"
     "Not available for --format=terse"},
    {"", "ensure-time", OptionKind::Flag, true, "",
     "Treat excess of the test execution time limit as error.\n"
     "Threshold values for this option can be configured via\n"
     "`TEST_TIME_UNIT`, `TEST_TIME_INTEGRATION` and\n"
     "`TEST_TIME_DOCTEST` environment variables.\n"
     "Expected format of environment variable is `VARIABLE=WARN_TIME,CRITICAL_TIME`.\n"
     "`CRITICAL_TIME` here means the limit that should not be exceeded by test."},
    {"", "shuffle", OptionKind::Flag, true, "", "Run tests in random order"},
    {"", "shuffle-seed", OptionKind::Value, true, "SEED",
     "Run tests in random order; seed the random number generator with SEED"},
}};

}  // namespace runner::settings
