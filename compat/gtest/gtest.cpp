// The GoogleTest front end's run: the registry of tests in GoogleTest's order, its flags, its
// listing, and each test's fixture run on the runner's test thread.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compat/common/wildcard.h"
#include "compat/gtest/main_init.h"
#include "gtest/gtest-spi.h"
#include "gtest/gtest.h"
#include "report/failure/expectations.h"
#include "report/failure/failure.h"
#include "runner/data/outcome.h"
#include "runner/data/record.h"
#include "runner/process/environment.h"
#include "runner/run/front_end.h"
#include "runner/run/set_up.h"
#include "runner/settings/run_options.h"
#include "runner/test_options.h"

namespace testing {

std::string FLAGS_gtest_filter = "*";
std::string FLAGS_gtest_output;
std::string FLAGS_gtest_color = "auto";
std::string FLAGS_gtest_death_test_style = "fast";
bool FLAGS_gtest_list_tests = false;
bool FLAGS_gtest_shuffle = false;
bool FLAGS_gtest_fail_fast = false;
bool FLAGS_gtest_also_run_disabled_tests = false;
bool FLAGS_gtest_brief = false;
bool FLAGS_gtest_break_on_failure = false;
bool FLAGS_gtest_catch_exceptions = true;
bool FLAGS_gtest_print_time = true;
bool FLAGS_gtest_death_test_use_fork = false;
std::int32_t FLAGS_gtest_repeat = 1;
std::int32_t FLAGS_gtest_random_seed = 0;

namespace internal {

namespace {

struct Suite {
  std::string name;
  std::vector<const TestInfo*> tests;
};

// What a suite-wide step left for the suite's tests: a GTEST_SKIP there skips them all.
struct SuiteState {
  std::optional<std::optional<std::string>> skipped;
};

struct Registry {
  std::vector<std::unique_ptr<TestInfo>> infos;
  std::vector<Suite> suites;  // in the order of their first tests
  std::map<std::string, std::size_t, std::less<>> suite_index;
  std::vector<std::unique_ptr<ParamSuiteBase>> param_suites;  // in the order they were made
  bool params_registered = false;
  std::vector<std::unique_ptr<Environment>> environments;
  std::map<std::string, std::shared_ptr<SuiteState>, std::less<>> suite_states;
  std::shared_ptr<SuiteState> environment_state = std::make_shared<SuiteState>();
  bool suites_planned = false;
  // Whether a test of the current run failed, for --gtest_fail_fast: the tests that start after
  // it are skipped.
  std::atomic<bool> failed_in_run{false};
  // The command line as read by InitGoogleTest.
  bool initialised = false;
  std::string program;
  std::vector<std::string> runner_arguments;
  bool help = false;
};

// Made at the first registration and never destroyed: tests register during static
// initialisation, in any file's order, and test threads may outlive main.
Registry& registry() {
  static Registry* made = new Registry;
  return *made;
}

// The test a thread runs, with the counts of its failures on that thread.
struct RunningTest {
  const TestInfo* info = nullptr;
  std::atomic<int> fatal{0};
  std::atomic<int> nonfatal{0};
  bool skipped = false;
};

thread_local RunningTest* running = nullptr;

std::string_view kept(const char* text) {
  return runner::data::keep_text(text == nullptr ? std::string_view("unknown file") : text);
}

}  // namespace

void report_result(ResultKind kind, const char* file, int line, const std::string& message) {
  switch (kind) {
    case ResultKind::Success:
      return;
    case ResultKind::Skip:
      // A skip always says so, which tells it from a disabled test in the reports.
      if (running != nullptr)
        running->skipped = true;
      throw runner::data::TestSkipped(message.empty() ? std::string("skipped") : message);
    case ResultKind::NonFatal:
    case ResultKind::Fatal:
      break;
  }
  report::failure::record_expectation_failure(
      message, {kept(file), static_cast<std::uint32_t>(line < 0 ? 0 : line), 1});
  if (running != nullptr)
    ++(kind == ResultKind::Fatal ? running->fatal : running->nonfatal);
}

void AssertHelper::operator=(const Message& streamed) const {
  const std::string extra = streamed.GetString();
  std::string text = message_;
  if (!extra.empty())
    text += (text.empty() ? "" : "\n") + extra;
  report_result(kind_, file_, line_, text);
}

int fatal_failure_count() {
  return running == nullptr ? 0 : running->fatal.load();
}

int nonfatal_failure_count() {
  return running == nullptr ? 0 : running->nonfatal.load();
}

bool current_test_skipped() {
  return running != nullptr && running->skipped;
}

TestInfo* register_test(TestSpec spec) {
  Registry& r = registry();
  r.infos.push_back(std::make_unique<TestInfo>(std::move(spec)));
  TestInfo* info = r.infos.back().get();
  const std::string& suite = info->spec().suite;
  auto found = r.suite_index.find(suite);
  if (found == r.suite_index.end()) {
    found = r.suite_index.emplace(suite, r.suites.size()).first;
    r.suites.push_back({suite, {}});
  }
  r.suites[found->second].tests.push_back(info);
  return info;
}

ParamSuiteBase& param_suite(const std::string& name,
                            const std::function<std::unique_ptr<ParamSuiteBase>()>& make) {
  Registry& r = registry();
  for (auto& suite : r.param_suites) {
    if (suite->name() == name)
      return *suite;
  }
  r.param_suites.push_back(make());
  return *r.param_suites.back();
}

ExpectedFailures::ExpectedFailures(const char* substring, const char* file, int line)
    : fatal_(fatal_failure_count()),
      nonfatal_(nonfatal_failure_count()),
      expect_(substring == nullptr ? std::string() : std::string(substring),
              {kept(file), static_cast<std::uint32_t>(line < 0 ? 0 : line), 1}) {}

ExpectedFailures::~ExpectedFailures() {
  if (running != nullptr) {
    running->fatal = fatal_;
    running->nonfatal = nonfatal_;
  }
}

struct TestAccess {
  static void set_up(Test& test) { test.SetUp(); }
  static void body(Test& test) { test.TestBody(); }
  static void tear_down(Test& test) { test.TearDown(); }
};

namespace {

void register_parameterized_tests() {
  Registry& r = registry();
  if (r.params_registered)
    return;
  r.params_registered = true;
  for (auto& suite : r.param_suites)
    suite->register_tests();
}

// One step of a test. An exception it throws is a fatal failure of the test, as GoogleTest has
// it, and the steps after it still run; a skip and a failure of the runner's own end the steps
// but for the clean-up ones, and go on once those are done.
class Steps {
 public:
  explicit Steps(const TestInfo& info) : info_(info) {}

  template <class Step>
  bool run(Step step, const char* where) {
    try {
      step();
      return true;
    } catch (abi::__forced_unwind&) {
      throw;
    } catch (runner::data::TestSkipped& skip) {
      if (!skipped_)
        skipped_ = std::move(skip);
    } catch (report::failure::Failure&) {
      if (!runner_failure_)
        runner_failure_ = std::current_exception();
    } catch (const std::exception& thrown) {
      report_result(ResultKind::Fatal, info_.file(), info_.line(),
                    std::string("C++ exception with description \"") + thrown.what() +
                        "\" thrown in " + where + ".");
    } catch (...) {
      report_result(ResultKind::Fatal, info_.file(), info_.line(),
                    std::string("Unknown C++ exception thrown in ") + where + ".");
    }
    return false;
  }

  bool ended() const { return skipped_.has_value() || runner_failure_ != nullptr; }
  bool runner_failed() const { return runner_failure_ != nullptr; }

  // Goes on with what ended the test, if anything did.
  void finish() {
    if (runner_failure_)
      std::rethrow_exception(runner_failure_);
    if (skipped_)
      throw std::move(*skipped_);
  }

 private:
  const TestInfo& info_;
  std::optional<runner::data::TestSkipped> skipped_;
  std::exception_ptr runner_failure_;
};

std::shared_ptr<SuiteState> state_of_suite(const std::string& suite) {
  auto& states = registry().suite_states;
  const auto found = states.find(suite);
  return found == states.end() ? nullptr : found->second;
}

void throw_if_skipped(const SuiteState* state) {
  if (state != nullptr && state->skipped)
    throw runner::data::TestSkipped(*state->skipped);
}

runner::data::TestResult run_test(const TestInfo& info) {
  report::failure::take_expectation_failures();
  RunningTest state;
  state.info = &info;
  running = &state;
  struct Leave {
    ~Leave() { running = nullptr; }
  } leave;
  if (FLAGS_gtest_fail_fast && registry().failed_in_run)
    throw runner::data::TestSkipped(std::string("an earlier test failed"));
  throw_if_skipped(registry().environment_state.get());
  throw_if_skipped(state_of_suite(info.spec().suite).get());

  Steps steps(info);
  std::unique_ptr<Test> test;
  steps.run([&] { test = info.spec().make(); }, "the test fixture's constructor");
  if (test) {
    const bool set_up = steps.run([&] { TestAccess::set_up(*test); }, "SetUp()");
    if (set_up && state.fatal == 0 && !steps.ended())
      steps.run([&] { TestAccess::body(*test); }, "the test body");
    steps.run([&] { TestAccess::tear_down(*test); }, "TearDown()");
    steps.run([&] { test.reset(); }, "the test fixture's destructor");
  }
  runner::data::TestResult result = runner::detail::expectations_result();
  if (!result.is_success() || steps.runner_failed())
    registry().failed_in_run = true;
  // A failure before a skip fails the test.
  if (!result.is_success() && !steps.runner_failed())
    return result;
  steps.finish();
  return result;
}

// ---- Filters ----

bool matches_any(std::string_view patterns, std::string_view name) {
  while (true) {
    const std::size_t colon = patterns.find(':');
    if (compat::common::wildcard_match(patterns.substr(0, colon), name))
      return true;
    if (colon == std::string_view::npos)
      return false;
    patterns.remove_prefix(colon + 1);
  }
}

// "POSITIVE[-NEGATIVE]", each a ':'-list of globs; an empty positive part selects all.
bool filter_selects(std::string_view filter, std::string_view name) {
  const std::size_t dash = filter.find('-');
  std::string_view positive = filter.substr(0, dash);
  if (positive.empty())
    positive = "*";
  if (!matches_any(positive, name))
    return false;
  return dash == std::string_view::npos || !matches_any(filter.substr(dash + 1), name);
}

std::string full_name(const TestInfo& info) {
  return std::string(info.test_suite_name()) + "." + info.name();
}

bool is_disabled(const TestInfo& info) {
  return matches_any("DISABLED_*:*/DISABLED_*", info.test_suite_name()) ||
         matches_any("DISABLED_*:*/DISABLED_*", info.name());
}

// ---- Flags ----

bool bool_value(std::string_view value) {
  return !(value.empty() ? false : (value[0] == '0' || value[0] == 'f' || value[0] == 'F'));
}

std::optional<std::int32_t> int_value(std::string_view value) {
  if (value.empty())
    return std::nullopt;
  std::size_t at = 0;
  bool negative = false;
  if (value[0] == '-' || value[0] == '+') {
    negative = value[0] == '-';
    at = 1;
  }
  if (at == value.size())
    return std::nullopt;
  std::int64_t number = 0;
  for (; at < value.size(); ++at) {
    if (value[at] < '0' || value[at] > '9')
      return std::nullopt;
    number = number * 10 + (value[at] - '0');
    if (number > std::numeric_limits<std::int32_t>::max())
      return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -number : number);
}

// Sets the flag of that name (without "gtest_") from its text; false for a flag GoogleTest does
// not have. `value` is null when the flag was given without "=".
bool set_flag(std::string_view name, const std::string* value) {
  auto as_bool = [&](bool& flag) {
    flag = value == nullptr || bool_value(*value);
    return true;
  };
  auto as_string = [&](std::string& flag) {
    if (value != nullptr)
      flag = *value;
    return value != nullptr;
  };
  auto as_int = [&](std::int32_t& flag) {
    if (value == nullptr)
      return false;
    if (const auto number = int_value(*value))
      flag = *number;
    else
      std::fprintf(stderr, "WARNING: the value of --gtest_%.*s is not a 32-bit integer: %s\n",
                   static_cast<int>(name.size()), name.data(), value->c_str());
    return true;
  };
  if (name == "filter")
    return as_string(FLAGS_gtest_filter);
  if (name == "output")
    return as_string(FLAGS_gtest_output);
  if (name == "color")
    return as_string(FLAGS_gtest_color);
  if (name == "death_test_style")
    return as_string(FLAGS_gtest_death_test_style);
  if (name == "list_tests")
    return as_bool(FLAGS_gtest_list_tests);
  if (name == "shuffle")
    return as_bool(FLAGS_gtest_shuffle);
  if (name == "fail_fast")
    return as_bool(FLAGS_gtest_fail_fast);
  if (name == "also_run_disabled_tests")
    return as_bool(FLAGS_gtest_also_run_disabled_tests);
  if (name == "brief")
    return as_bool(FLAGS_gtest_brief);
  if (name == "break_on_failure")
    return as_bool(FLAGS_gtest_break_on_failure);
  if (name == "catch_exceptions")
    return as_bool(FLAGS_gtest_catch_exceptions);
  if (name == "print_time")
    return as_bool(FLAGS_gtest_print_time);
  if (name == "death_test_use_fork")
    return as_bool(FLAGS_gtest_death_test_use_fork);
  if (name == "repeat")
    return as_int(FLAGS_gtest_repeat);
  if (name == "random_seed")
    return as_int(FLAGS_gtest_random_seed);
  // Flags that change nothing in a run of the runner, accepted so that command lines and
  // scripts written for GoogleTest keep working.
  for (std::string_view accepted :
       {"print_utf8", "stack_trace_depth", "throw_on_failure", "install_failure_signal_handler",
        "stream_result_to", "recreate_environments_when_repeating", "flagfile",
        "print_file_info"}) {
    if (name == accepted)
      return true;
  }
  return false;
}

const char* const flag_names[] = {"filter",
                                  "output",
                                  "color",
                                  "death_test_style",
                                  "list_tests",
                                  "shuffle",
                                  "fail_fast",
                                  "also_run_disabled_tests",
                                  "brief",
                                  "break_on_failure",
                                  "catch_exceptions",
                                  "print_time",
                                  "death_test_use_fork",
                                  "repeat",
                                  "random_seed"};

// GoogleTest reads GTEST_<FLAG> variables as the flags' defaults.
void read_flag_environment() {
  for (const char* name : flag_names) {
    std::string variable = "GTEST_";
    for (const char* c = name; *c != '\0'; ++c)
      variable += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    if (const auto value = runner::process::env_var(variable))
      set_flag(name, &*value);
  }
}

// "--gtest_NAME[=VALUE]" or "-gtest_NAME[=VALUE]": the name and value, or none for another
// argument.
std::optional<std::pair<std::string, std::optional<std::string>>> gtest_flag(
    std::string_view argument) {
  for (std::string_view prefix : {"--gtest_", "-gtest_", "/gtest_"}) {
    if (argument.substr(0, prefix.size()) != prefix)
      continue;
    argument.remove_prefix(prefix.size());
    const std::size_t equals = argument.find('=');
    if (equals == std::string_view::npos)
      return std::pair{std::string(argument), std::optional<std::string>()};
    return std::pair{std::string(argument.substr(0, equals)),
                     std::optional<std::string>(std::string(argument.substr(equals + 1)))};
  }
  return std::nullopt;
}

bool is_help(std::string_view argument) {
  return argument == "--help" || argument == "-h" || argument == "-?" || argument == "/?" ||
         argument == "--gtest_help" || argument == "-gtest_help";
}

// The runner's option an argument is, by its name without dashes and value: "--test-threads=4"
// is "test-threads", "-q" is "q".
std::optional<std::string> runner_option_name(std::string_view argument) {
  if (argument.size() < 2 || argument[0] != '-')
    return std::nullopt;
  argument.remove_prefix(argument[1] == '-' ? 2 : 1);
  const std::size_t equals = argument.find('=');
  const std::string name(argument.substr(0, equals));
  if (name.empty() || !runner::run::is_runner_option(name))
    return std::nullopt;
  return name;
}

// Reads the command line: GoogleTest's flags into their variables, the runner's options (and,
// from the provided main, the filters) into the arguments handed to the run. Removes what it
// read from argv, as GoogleTest does; the filters stay.
void parse_command_line(int* argc, char** argv, bool take_positionals) {
  Registry& r = registry();
  const bool first = !r.initialised;
  r.initialised = true;
  if (first)
    read_flag_environment();
  if (argc == nullptr || argv == nullptr || *argc <= 0)
    return;
  r.program = argv[0] != nullptr ? argv[0] : "";
  r.runner_arguments = {r.program};
  if (runner::run::started_for_death_test()) {
    for (int i = 1; i < *argc; ++i)
      r.runner_arguments.emplace_back(argv[i]);
    return;
  }
  int kept_count = 1;
  for (int i = 1; i < *argc; ++i) {
    const std::string argument = argv[i];
    if (is_help(argument)) {
      r.help = true;
      continue;
    }
    if (const auto flag = gtest_flag(argument)) {
      const std::string* value = flag->second ? &*flag->second : nullptr;
      if (!set_flag(flag->first, value)) {
        std::fprintf(stderr, "error: unknown GoogleTest flag: %s\n", argument.c_str());
        r.help = true;
      }
      continue;
    }
    if (const auto name = runner_option_name(argument)) {
      r.runner_arguments.push_back(argument);
      const bool inline_value = argument.find('=') != std::string::npos;
      if (!inline_value && runner::run::runner_option_takes_value(*name) && i + 1 < *argc)
        r.runner_arguments.emplace_back(argv[++i]);
      continue;
    }
    if (take_positionals && !argument.empty() && argument[0] != '-')
      r.runner_arguments.push_back(argument);
    argv[kept_count++] = argv[i];
  }
  *argc = kept_count;
  argv[kept_count] = nullptr;
}

// The command line of this process, for a program that never called InitGoogleTest.
std::vector<std::string> own_command_line() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  std::vector<std::string> arguments;
  std::string argument;
  while (std::getline(file, argument, '\0'))
    arguments.push_back(argument);
  return arguments;
}

void init_from_own_command_line() {
  std::vector<std::string> arguments = own_command_line();
  std::vector<char*> argv;
  for (auto& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(arguments.size());
  parse_command_line(&argc, argv.data(), false);
}

// ---- Listing ----

// A parameter as the listing shows it: on one line, cut at 250 characters.
std::string on_one_line(const std::string& text) {
  constexpr std::size_t longest = 250;
  std::string line;
  for (char c : text) {
    if (c == '\n')
      line += "\\n";
    else
      line += c;
  }
  if (line.size() > longest)
    line = line.substr(0, longest) + "...";
  return line;
}

void print_listing() {
  std::string out;
  for (const Suite& suite : registry().suites) {
    bool suite_printed = false;
    for (const TestInfo* info : suite.tests) {
      if (!filter_selects(FLAGS_gtest_filter, full_name(*info)))
        continue;
      if (!suite_printed) {
        suite_printed = true;
        out += suite.name + ".";
        if (info->type_param() != nullptr)
          out += "  # TypeParam = " + on_one_line(info->type_param());
        out += "\n";
      }
      out += std::string("  ") + info->name();
      if (info->value_param() != nullptr)
        out += "  # GetParam() = " + on_one_line(info->value_param());
      out += "\n";
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

void print_flag_help() {
  static const char text[] =
      "This program runs tests written for GoogleTest on the test runner: each test on a\n"
      "thread of its own, several at a time, with its output shown only when it fails.\n"
      "\n"
      "GoogleTest flags understood (also as GTEST_<FLAG> environment variables):\n"
      "  --gtest_list_tests                 list the tests, as GoogleTest lists them\n"
      "  --gtest_filter=POSITIVE[-NEGATIVE] run the tests matching a ':'-list of globs\n"
      "                                     ('*', '?'), but none matching NEGATIVE\n"
      "  --gtest_also_run_disabled_tests    run the DISABLED_ tests too\n"
      "  --gtest_repeat=N                   run the tests N times (-1: until stopped)\n"
      "  --gtest_shuffle                    run the tests in random order\n"
      "  --gtest_random_seed=N              the seed of the random order\n"
      "  --gtest_fail_fast                  stop after the first failed test\n"
      "  --gtest_output=xml[:FILE|:DIR/]    write a JUnit XML report too\n"
      "  --gtest_output=json[:FILE|:DIR/]   write the JSON event stream too\n"
      "  --gtest_color=yes|no|auto          colour the output\n"
      "  --gtest_brief                      terse output\n"
      "  --gtest_death_test_style=STYLE     accepted; death tests start the program again\n"
      "  GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX, GTEST_SHARD_STATUS_FILE: run one shard\n"
      "\n"
      "The test runner's options follow.\n"
      "\n";
  std::fwrite(text, 1, sizeof text - 1, stdout);
  std::fflush(stdout);
}

// ---- The run ----

std::string base_name(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// --gtest_output: "xml", "xml:FILE", "xml:DIR/", the same with "json".
void apply_output(runner::settings::RunOptions& options, const std::string& program) {
  const std::string& output = FLAGS_gtest_output;
  if (output.empty())
    return;
  const std::size_t colon = output.find(':');
  const std::string kind = output.substr(0, colon);
  if (kind != "xml" && kind != "json") {
    std::fprintf(stderr, "WARNING: unrecognized output format \"%s\" ignored.\n", kind.c_str());
    return;
  }
  std::string path = colon == std::string::npos ? std::string() : output.substr(colon + 1);
  if (path.empty())
    path = "test_detail." + kind;
  else if (path.back() == '/')
    path += base_name(program) + "." + kind;
  if (kind == "xml")
    options.xml_output_file = path;
  else
    options.json_output_file = path;
}

bool yes_text(std::string value) {
  for (char& c : value)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return value == "yes" || value == "true" || value == "t" || value == "1";
}

void adjust_options(runner::settings::RunOptions& options, const std::string& program) {
  if (FLAGS_gtest_fail_fast)
    options.fail_fast = true;
  if (FLAGS_gtest_shuffle) {
    options.shuffle = true;
    if (FLAGS_gtest_random_seed != 0)
      options.shuffle_seed = static_cast<std::uint64_t>(FLAGS_gtest_random_seed);
  }
  if (FLAGS_gtest_color != "auto")
    options.color = yes_text(FLAGS_gtest_color) ? runner::settings::ColorChoice::Always
                                                : runner::settings::ColorChoice::Never;
  if (FLAGS_gtest_brief && options.format == runner::settings::ReportFormat::Pretty)
    options.format = runner::settings::ReportFormat::Terse;
  apply_output(options, program);
  const auto total = runner::process::env_var("GTEST_TOTAL_SHARDS");
  const auto index = runner::process::env_var("GTEST_SHARD_INDEX");
  if (total && index) {
    const auto parsed_total = int_value(*total);
    const auto parsed_index = int_value(*index);
    options.shard = runner::settings::Shard{static_cast<std::uint64_t>(*parsed_total),
                                            static_cast<std::uint64_t>(*parsed_index)};
  }
  if (const auto status_file = runner::process::env_var("GTEST_SHARD_STATUS_FILE"))
    options.shard_status_file = *status_file;
}

// The shard variables, when set, must name one shard of a positive number of them.
std::optional<std::string> shard_problem() {
  const auto total = runner::process::env_var("GTEST_TOTAL_SHARDS");
  const auto index = runner::process::env_var("GTEST_SHARD_INDEX");
  if (!total && !index)
    return std::nullopt;
  if (!total || !index)
    return std::string("GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX must be set together");
  const auto parsed_total = int_value(*total);
  const auto parsed_index = int_value(*index);
  if (!parsed_total || *parsed_total <= 0)
    return "GTEST_TOTAL_SHARDS is `" + *total + "`, should be a positive integer";
  if (!parsed_index || *parsed_index < 0 || *parsed_index >= *parsed_total)
    return "GTEST_SHARD_INDEX is `" + *index + "`, should be a number below " + *total;
  return std::nullopt;
}

// The steps a suite's tests share, and the run's environments, as the run sets them up. A skip
// in one of them skips the tests that need it.
void plan_suites() {
  Registry& r = registry();
  if (r.suites_planned)
    return;
  r.suites_planned = true;
  for (const Suite& suite : r.suites) {
    const TestSpec& spec = suite.tests.front()->spec();
    if (spec.set_up_suite == nullptr && spec.tear_down_suite == nullptr)
      continue;
    auto state = std::make_shared<SuiteState>();
    r.suite_states.emplace(suite.name, state);
    auto shared = std::make_shared<runner::run::RunTimeSetUp>();
    shared->name = suite.name;
    shared->source_file = spec.file;
    shared->line = static_cast<std::uint32_t>(spec.line);
    if (spec.set_up_suite != nullptr) {
      shared->set_up = [state, step = spec.set_up_suite] {
        state->skipped.reset();
        try {
          step();
        } catch (runner::data::TestSkipped& skip) {
          state->skipped = skip.reason();
        }
      };
    }
    if (spec.tear_down_suite != nullptr)
      shared->tear_down = spec.tear_down_suite;
    for (const TestInfo* info : suite.tests)
      runner::run::add_suite_member(full_name(*info), shared);
  }
}

std::vector<runner::data::TestRecord> make_records(bool selecting) {
  registry().failed_in_run = false;
  std::vector<runner::data::TestRecord> records;
  for (const Suite& suite : registry().suites) {
    for (const TestInfo* info : suite.tests) {
      const std::string name = full_name(*info);
      if (selecting && !filter_selects(FLAGS_gtest_filter, name))
        continue;
      runner::data::TestRecord record;
      record.desc.name = runner::data::Text(name);
      record.desc.ignore = selecting && is_disabled(*info) && !FLAGS_gtest_also_run_disabled_tests;
      record.desc.source_file = runner::data::Text(info->spec().file);
      record.desc.start_line = static_cast<std::uint64_t>(info->line());
      record.desc.start_column = 1;
      record.desc.end_line = record.desc.start_line;
      record.desc.end_column = 1;
      if (info->spec().exclusive_group != nullptr)
        record.desc.exclusive_group = runner::data::Text(std::string(info->spec().exclusive_group));
      record.function = runner::data::TestFunction::owned([info] { return run_test(*info); });
      records.push_back(record);
    }
  }
  return records;
}

std::uint64_t repetitions() {
  if (FLAGS_gtest_repeat < 0)
    return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(FLAGS_gtest_repeat);
}

int run_all() {
  Registry& r = registry();
  const bool death_test = runner::run::started_for_death_test();
  if (!r.initialised || death_test) {
    if (death_test)
      r.initialised = false;
    init_from_own_command_line();
  }
  register_parameterized_tests();
  plan_suites();
  runner::run::FrontEndRun run;
  run.arguments = r.runner_arguments;
  if (run.arguments.empty())
    run.arguments.push_back(r.program);
  if (death_test) {
    // The runner's own command line names the one test; GoogleTest's selection is not redone.
    run.tests = [] { return make_records(false); };
    return runner::run::run_front_end(run);
  }
  if (r.help) {
    print_flag_help();
    run.arguments = {r.program, "--help"};
    run.tests = [] { return std::vector<runner::data::TestRecord>(); };
    return runner::run::run_front_end(run);
  }
  if (FLAGS_gtest_list_tests) {
    print_listing();
    return 0;
  }
  if (const auto problem = shard_problem()) {
    std::fprintf(stderr, "error: %s\n", problem->c_str());
    return 101;
  }
  const std::string program = r.program;
  run.tests = [] { return make_records(true); };
  run.adjust = [program](runner::settings::RunOptions& options) {
    adjust_options(options, program);
  };
  run.repeat = repetitions();
  return runner::run::run_front_end(run);
}

}  // namespace

void init_from_main(int* argc, char** argv) {
  parse_command_line(argc, argv, true);
}

}  // namespace internal

void Test::RecordProperty(const std::string&, const std::string&) {}

Environment* AddGlobalTestEnvironment(Environment* environment) {
  if (environment == nullptr)
    return nullptr;
  auto& r = internal::registry();
  r.environments.emplace_back(environment);
  runner::run::RunTimeSetUp shared;
  shared.name = internal::type_name(typeid(*environment));
  shared.set_up = [environment, state = r.environment_state] {
    state->skipped.reset();
    try {
      environment->SetUp();
    } catch (runner::data::TestSkipped& skip) {
      state->skipped = skip.reason();
    }
  };
  shared.tear_down = [environment] { environment->TearDown(); };
  runner::run::add_environment(std::move(shared));
  return environment;
}

UnitTest* UnitTest::GetInstance() {
  static UnitTest instance;
  return &instance;
}

const TestInfo* UnitTest::current_test_info() const {
  return internal::running == nullptr ? nullptr : internal::running->info;
}

int UnitTest::total_test_count() const {
  internal::register_parameterized_tests();
  return static_cast<int>(internal::registry().infos.size());
}

int UnitTest::Run() {
  return internal::run_all();
}

void InitGoogleTest(int* argc, char** argv) {
  internal::parse_command_line(argc, argv, false);
  internal::register_parameterized_tests();
}

void InitGoogleTest() {
  internal::init_from_own_command_line();
  internal::register_parameterized_tests();
}

}  // namespace testing
