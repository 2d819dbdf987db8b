// Catch::Session: Catch2's command line (test specs, listings, reporters, order, abort), the
// runner's own options among it, and the run of the selected test cases on the runner.
#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "compat/catch2/registry.h"
#include "compat/catch2/test_filter.h"
#include "compat/catch2/text_flow.h"
#include "report/failure/expectations.h"
#include "report/failure/failure.h"
#include "runner/capture/output_capture.h"
#include "runner/data/outcome.h"
#include "runner/run/front_end.h"
#include "runner/settings/run_options.h"
#include "runner/test_options.h"

namespace Catch {

namespace data = runner::data;

namespace {

using Detail::TestCaseEntry;

// What the command line asked for, beyond the runner's own options.
struct CatchOptions {
  bool help = false;
  bool list_tests = false;
  bool list_names = false;
  bool list_tags = false;
  bool list_reporters = false;
  bool success = false;
  bool filenames_as_tags = false;
  bool warn_no_tests = false;
  // Unset means no reporter was asked for, so run() leaves the output format as the runner's own
  // options set it.
  std::optional<std::string> reporter;
  std::optional<std::string> out;
  std::string order = "decl";
  std::optional<std::uint32_t> seed;
  std::uint64_t abort_after = 0;  // failed assertions; 0: never
  std::optional<runner::settings::ColorChoice> colour;
  // Both shard fields are set or neither is, and the index is below the count; parse_command_line
  // refuses anything else.
  std::optional<std::uint64_t> shard_count;
  std::optional<std::uint64_t> shard_index;
  // Test specs in the order given, with the lines of input files added at the place where their
  // option stood.
  std::vector<std::string> specs;
  // What goes on to the runner: the program name first, then its options and their values, still
  // unparsed.
  std::vector<std::string> runner_arguments;
};

// Thrown by the parsing functions at the first bad argument and caught in Session::run, which
// turns it into the refusal message and status.
struct CommandLineError {
  std::string message;
};

// A refused command line, said as Catch2 says it; the program then ends with status 255.
int refuse(const std::string& message) {
  std::fprintf(stderr, "\nError(s) in input:\n  %s\n\nRun with -? for usage\n\n", message.c_str());
  return 255;
}

// Reads an unsigned decimal number. The digit check comes first because std::stoull alone would
// accept leading blanks, a sign or trailing text: "-1" would wrap to a huge value and "3x" would
// read as 3.
std::uint64_t number_of(const std::string& value) {
  if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
    throw CommandLineError{"Unable to convert '" + value + "' to destination type"};
  // Digits alone can still be too large: 18446744073709551616 is one past the 64-bit range, and
  // std::stoull throws for it. The user sees the same message as for text that is no number.
  try {
    return std::stoull(value);
  } catch (const std::exception&) {
    throw CommandLineError{"Unable to convert '" + value + "' to destination type"};
  }
}

// Appends to the specs already collected, so an input file adds to the specs of the command line
// instead of replacing them.
void read_input_file(const std::string& path, std::vector<std::string>& specs) {
  std::ifstream in(path);
  if (!in)
    throw CommandLineError{"Unable to load input file: " + path};
  std::string line;
  while (std::getline(in, line)) {
    // std::getline leaves the '\r' of a CRLF line ending in place, and with it, or with trailing
    // blanks, the quoted name would not equal the test's name.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
      line.pop_back();
    // Blank lines and "#" comments are skipped. A test whose own name begins with "#" must
    // therefore stand in quotes here, which is how list_names prints it.
    if (line.empty() || line.front() == '#')
      continue;
    // Each line names one test case exactly, quoted so that it is no wildcard or tag.
    if (line.front() != '"')
      line = '"' + line + '"';
    // The comma makes the lines alternatives: the lines A and B become "A", and "B", and select
    // either test, where specs without a comma could be read together as one.
    specs.push_back(line + ",");
  }
}

// Walks the arguments once, sorting them into Catch2 options, test specs and runner options. When
// an option with a single value is repeated, the last one wins; specs and runner arguments
// accumulate. Throws CommandLineError, so the caller gets complete options or none.
CatchOptions parse_command_line(const std::vector<std::string>& arguments) {
  CatchOptions options;
  // The runner expects a program name in front, as in argv, so one is supplied even when there are
  // no arguments at all.
  options.runner_arguments.push_back(arguments.empty() ? std::string("catch") : arguments[0]);
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // CMake's discovery passes empty arguments for options it does not use.
    if (argument.empty())
      continue;
    // A lone "-" is taken as a test spec, like any argument without a leading dash.
    if (argument.front() != '-' || argument == "-") {
      options.specs.push_back(argument);
      continue;
    }
    std::string name = argument;
    std::optional<std::string> inline_value;
    // Long options alone are split at "=": "--order=lex" gives the name "--order" and the value
    // "lex". A spec containing "=" has already been taken above and keeps its text whole.
    if (const std::size_t equals = argument.find('=');
        equals != std::string::npos && argument.starts_with("--")) {
      name = argument.substr(0, equals);
      inline_value = argument.substr(equals + 1);
    }
    // Fetches the value of the current option, from after the "=" or from the next argument. The
    // second way advances the loop's own index, so it must be called once per option that takes a
    // value: a second call would swallow the following argument, and no call would leave the value
    // to be read as a test spec.
    auto value = [&]() -> std::string {
      // An inline value counts even when empty, so "--out=" yields an empty string and does not
      // reach for the next argument.
      if (inline_value)
        return *inline_value;
      if (i + 1 >= arguments.size())
        throw CommandLineError{"Expected argument following " + name};
      return arguments[++i];
    };
    if (name == "-?" || name == "-h" || name == "--help") {
      options.help = true;
    } else if (name == "-l" || name == "--list-tests") {
      options.list_tests = true;
    } else if (name == "--list-test-names-only") {
      options.list_names = true;
    } else if (name == "-t" || name == "--list-tags") {
      options.list_tags = true;
    } else if (name == "--list-reporters") {
      options.list_reporters = true;
    } else if (name == "-s" || name == "--success") {
      options.success = true;
    } else if (name == "-#" || name == "--filenames-as-tags") {
      options.filenames_as_tags = true;
    } else if (name == "-r" || name == "--reporter") {
      options.reporter = value();
    } else if (name == "-o" || name == "--out") {
      options.out = value();
    } else if (name == "-a" || name == "--abort") {
      // The same as "-x 1"; run() also turns the value 1 into the runner's fail-fast setting.
      options.abort_after = 1;
    } else if (name == "-x" || name == "--abortx") {
      options.abort_after = number_of(value());
    } else if (name == "--order") {
      // Checked here, so that run() need only look for "lex" and "rand" and can treat what remains
      // as declaration order.
      options.order = value();
      if (options.order != "decl" && options.order != "lex" && options.order != "rand")
        throw CommandLineError{"Unrecognised ordering: '" + options.order + "'"};
    } else if (name == "--rng-seed") {
      const std::string seed = value();
      if (seed == "time")
        options.seed =
            static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count());
      else
        options.seed = static_cast<std::uint32_t>(number_of(seed));
    } else if (name == "--use-colour") {
      const std::string choice = value();
      if (choice == "yes")
        options.colour = runner::settings::ColorChoice::Always;
      else if (choice == "no")
        options.colour = runner::settings::ColorChoice::Never;
      else if (choice == "auto")
        options.colour = runner::settings::ColorChoice::Auto;
      else
        throw CommandLineError{"colour mode must be one of: auto, yes or no. '" + choice +
                               "' not recognised"};
    } else if (name == "-w" || name == "--warn") {
      // NoAssertions is accepted but stored nowhere; other names are refused.
      const std::string what = value();
      if (what == "NoTests")
        options.warn_no_tests = true;
      else if (what != "NoAssertions")
        throw CommandLineError{"Unrecognised warning: '" + what + "'"};
    } else if (name == "-d" || name == "--durations") {
      // The value is checked but not kept, since durations have no effect here.
      const std::string choice = value();
      if (choice != "yes" && choice != "no")
        throw CommandLineError{"Expected yes or no for " + name + ", got '" + choice + "'"};
    } else if (name == "-f" || name == "--input-file") {
      read_input_file(value(), options.specs);
    } else if (name == "--shard-count") {
      options.shard_count = number_of(value());
    } else if (name == "--shard-index") {
      options.shard_index = number_of(value());
    } else if (name == "-n" || name == "--name" || name == "-v" || name == "--verbosity" ||
               name == "--wait-for-keypress" || name == "--benchmark-samples" ||
               name == "--benchmark-resamples" || name == "--benchmark-confidence-interval" ||
               name == "--benchmark-warmup-time") {
      // These options have no effect, but their value must still be consumed, or it would be taken
      // for a test spec and narrow the selection.
      static_cast<void>(value());
    } else if (name == "-b" || name == "--break" || name == "-e" || name == "--nothrow" ||
               name == "-i" || name == "--invisibles" || name == "--benchmark-no-analysis") {
      // Accepted for the command lines of existing set-ups; they change nothing here.
    } else if (name == "-c" || name == "--section") {
      throw CommandLineError{
          "-c / --section is not supported: every section of a selected test "
          "case runs"};
    } else {
      // The runner's own options go to the runner, with their values.
      const std::string bare = name.substr(name.find_first_not_of('-'));
      // The name is looked up without its dashes, "--test-threads" as "test-threads". What neither
      // Catch2's list above nor the runner knows is refused.
      if (!runner::run::is_runner_option(bare))
        throw CommandLineError{"Unrecognised token: " + argument};
      // The argument is passed on as written, with any "=value" still attached, so
      // "--test-threads=4" stays one argument.
      options.runner_arguments.push_back(argument);
      // Decides whether the next argument belongs to this option. "--format json" and "-Z
      // unstable-options" do take it. An inline value rules it out, and so does a single-dash
      // argument longer than two characters, which is treated as carrying its value already, in
      // the form "-Zvalue".
      if (!inline_value && runner::run::runner_option_takes_value(bare) &&
          !(argument.size() > 2 && argument[1] != '-' && bare.size() > 1)) {
        if (i + 1 >= arguments.size())
          throw CommandLineError{"Expected argument following " + name};
        // Moving the index past the value keeps the loop from reading it again as a test spec.
        options.runner_arguments.push_back(arguments[++i]);
      }
    }
  }
  // This must come before the range check, which reads the index as soon as a count is present.
  if (options.shard_count.has_value() != options.shard_index.has_value())
    throw CommandLineError{"--shard-count and --shard-index go together"};
  // Shard indexes start at 0: a count of 3 allows 0, 1 and 2.
  if (options.shard_count &&
      (*options.shard_count == 0 || *options.shard_index >= *options.shard_count))
    throw CommandLineError{"The shard index must be less than the shard count"};
  return options;
}

// The text goes to stdout exactly as laid out in the raw string, line breaks and indentation
// included. It is kept by hand, so a change to the options in parse_command_line needs a change
// here too.
void print_help(std::string_view program) {
  std::string text;
  text += "\nusage:\n  " + std::string(program) + " [<test name|pattern|tags> ... ] options\n\n";
  text += R"(Catch2 options understood:
  -?, -h, --help                  display usage information
  -l, --list-tests                list all/matching test cases
  -t, --list-tags                 list all/matching tags
      --list-test-names-only      list all/matching test cases names only
      --list-reporters            list all reporters
  -s, --success                   show the output of successful test cases too
  -a, --abort                     abort at first failure
  -x, --abortx <no. failures>     abort after x failures
  -r, --reporter <name>           console, compact, junit or xml (a JUnit report)
  -o, --out <filename>            the file of a junit or xml report
  -#, --filenames-as-tags         adds a tag for the filename
  -w, --warn NoTests              fail when no test case is selected
  -f, --input-file <filename>     load test names to run from a file
      --order <decl|lex|rand>     test case order (defaults to decl)
      --rng-seed <'time'|number>  set a specific seed for random numbers
      --use-colour <yes|no|auto>  should output be colourised
      --shard-count <count>       split the tests to execute into this many groups
      --shard-index <index>       index of the group of tests to execute
  -d, -n, -v, -b, -e, -i          accepted, without effect

Test specs: names with * at either end, "quoted names", [tag][tag] (both), a,b (either),
~ or exclude: (not). Hidden test cases ([.], [.tag], [!hide]) run only when a filter names them.
Test cases run in parallel threads, each with its output captured and shown when it fails.
A tag [exclusive:NAME] keeps test cases of one group from running at the same time.

The runner's options are understood as well:
  --test-threads N, --nocapture, --show-output, -q, --exact, --skip FILTER, --list,
  --logfile PATH, --color auto|always|never, -Z unstable-options --format json|junit|terse|pretty
  and TEST_EXCLUSIVE_DEFAULT=NAME in the environment (all test cases in one group)
)";
  std::fputs(text.c_str(), stdout);
}

// Adds a plain "s" unless the count is exactly 1: "0 tags", "1 tag", "2 tags". Words with another
// plural do not fit.
std::string pluralise(std::size_t count, std::string_view word) {
  return std::to_string(count) + " " + std::string(word) + (count == 1 ? "" : "s");
}

// The result points into the registry's vector and keeps its order. No test case may be added to
// the registry while these pointers are in use, as a reallocation would leave them dangling.
std::vector<const TestCaseEntry*> selected_cases(const Detail::TestSpec& spec) {
  std::vector<const TestCaseEntry*> selected;
  for (const auto& entry : Detail::test_cases()) {
    // Hidden tests are left out here when there is no filter. Once there is one, the spec alone
    // decides, for hidden and visible tests alike.
    if (spec.has_filters() ? spec.matches(entry) : !entry.hidden)
      selected.push_back(&entry);
  }
  return selected;
}

// Prints the names with their tags beneath, and returns the number of tests, which run() passes on
// as its result.
int list_tests(const std::vector<const TestCaseEntry*>& cases, bool filtered) {
  std::string text = filtered ? "Matching test cases:\n" : "All available test cases:\n";
  for (const TestCaseEntry* entry : cases) {
    text += Detail::wrap(entry->name, 2, 4);
    const std::string tags = Detail::tags_text(*entry);
    if (!tags.empty())
      text += Detail::wrap(tags, 6, 6);
  }
  text += filtered ? pluralise(cases.size(), "matching test case")
                   : pluralise(cases.size(), "test case");
  text += "\n\n";
  std::fputs(text.c_str(), stdout);
  return static_cast<int>(cases.size());
}

int list_names(const std::vector<const TestCaseEntry*>& cases) {
  std::string text;
  // Names beginning with "#" are quoted so that the listing can be fed back through --input-file,
  // where a bare "#" line is skipped as a comment.
  for (const TestCaseEntry* entry : cases)
    text += entry->name.starts_with('#') ? '"' + entry->name + "\"\n" : entry->name + "\n";
  std::fputs(text.c_str(), stdout);
  return static_cast<int>(cases.size());
}

// Groups tags without regard to case and shows all spellings in one row. With [Fast] on one test
// and [fast] on two, the row reads "   3  [Fast][fast]". The map sorts the rows by the lower-case
// form.
int list_tags(const std::vector<const TestCaseEntry*>& cases, bool filtered) {
  struct TagInfo {
    std::set<std::string> spellings;
    std::size_t count = 0;
  };
  std::map<std::string, TagInfo> tags;
  for (const TestCaseEntry* entry : cases) {
    for (std::size_t i = 0; i < entry->tags.size(); ++i) {
      std::string lowered = entry->tags[i];
      // The cast to unsigned char is needed because std::tolower is undefined for negative values,
      // which bytes of non-ASCII text can have as plain char.
      for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      TagInfo& info = tags[lowered];
      info.spellings.insert(entry->tags[i]);
      ++info.count;
    }
  }
  std::string text = filtered ? "Tags for matching test cases:\n" : "All available tags:\n";
  for (const auto& [lowered, info] : tags) {
    std::string spelled;
    for (const auto& spelling : info.spellings)
      spelled += "[" + spelling + "]";
    // Counts are padded to two characters: 3 becomes " 3" and gives a lead of six characters. A
    // count of 120 is not cut and makes it seven, which is why the wrapping gets the lead's actual
    // length.
    std::string count = std::to_string(info.count);
    if (count.size() < 2)
      count.insert(0, 2 - count.size(), ' ');
    const std::string lead = "  " + count + "  ";
    text += lead + Detail::wrap(spelled, 0, lead.size(), 70);
  }
  text += pluralise(tags.size(), "tag") + "\n\n";
  std::fputs(text.c_str(), stdout);
  return static_cast<int>(tags.size());
}

int list_reporters() {
  std::fputs(
      "Available reporters:\n"
      "  compact:  Reports test results on a single line, suitable for IDEs\n"
      "  console:  Reports test results as plain lines of text\n"
      "  junit:    Reports test results in an XML format that looks like Ant's\n"
      "              junitreport target\n"
      "  xml:      Reports test results as an XML document\n"
      "\n",
      stdout);
  // The number of reporters printed above, returned like the other listings' counts; the two must
  // be changed together.
  return 4;
}

// One test case on the test's thread: its sections and generated values in passes, its failed
// checks counted. A [!mayfail] test case reports its failures and passes all the same.
data::TestResult run_case(const TestCaseEntry& entry, std::uint64_t abort_after,
                          std::optional<std::uint32_t> seed) {
  // The limit is checked as a test case starts, so one already running on another thread goes on
  // to its end. With a limit of 3, the cases that start once three assertions have failed are
  // reported as skipped.
  if (abort_after != 0 && Detail::failed_assertions().load() >= abort_after)
    throw runner::data::TestSkipped("aborted after " + pluralise(abort_after, "failed assertion"));
  // Failures and messages left over from earlier work are dropped first, so that they are not
  // charged to this test case.
  report::failure::take_expectation_failures();
  Detail::reset_thread_messages();
  // Seeding again for each test case keeps its start of the std::rand sequence from depending on
  // how many numbers earlier cases drew.
  if (seed)
    std::srand(*seed);
  // A function pointer does not portably convert to void*, so the address of a local variable
  // holding it is passed, and this lambda casts back and calls through it. The variable must
  // outlive run_sections, which it does in both branches.
  auto body = [](void* function) { (*reinterpret_cast<Detail::TestFunction*>(function))(); };
  Detail::TestFunction function = entry.function;
  // In the ordinary case an exception from the body leaves run_case untouched, and failures that
  // were recorded without throwing become the result through expectations_result.
  if (!entry.may_fail) {
    runner::detail::run_sections(body, &function);
    return runner::detail::expectations_result();
  }
  // From here on, every way out must call end_expecting exactly once: the two rethrowing handlers
  // do it themselves, and the others fall through to the call after the try block.
  report::failure::FailureExpectation expecting;
  report::failure::begin_expecting(expecting);
  try {
    runner::detail::run_sections(body, &function);
  } catch (abi::__forced_unwind&) {
    // A forced unwind is how the C++ runtime carries out thread cancellation and pthread_exit. It
    // has to be rethrown, since swallowing it ends the process, and so its handler must stand
    // before the catch-all.
    report::failure::end_expecting(expecting);
    throw;
  } catch (runner::data::TestSkipped&) {
    // A skip is passed on, so that the test case counts as skipped and not as passed.
    report::failure::end_expecting(expecting);
    throw;
  } catch (report::failure::Failure&) {
    // Reported when it was raised.
  } catch (...) {
    // An exception that is no Failure has not been reported yet, so its message is written to the
    // test's captured output; otherwise it would vanish behind the success returned below.
    const std::string line =
        "test case failed, as it may, with an unexpected exception: " +
        report::failure::payload_message(report::failure::payload_of_current_exception()) + "\n";
    runner::capture::write_through_capture(runner::capture::StdStream::Out, line);
  }
  report::failure::end_expecting(expecting);
  // The recorded failures are taken and thrown away, so that they do not turn the success below
  // into a failure or reach the next test case.
  report::failure::take_expectation_failures();
  return data::TestResult::success();
}

// Builds the runner's description of a test case and the function that runs it. The record keeps a
// pointer to the entry, not a copy, so the registry must stay unchanged until the run is over.
data::TestRecord record_of(const TestCaseEntry& entry, std::uint64_t abort_after,
                           std::optional<std::uint32_t> seed) {
  data::TestRecord record;
  record.desc.name = data::Text(entry.name);
  record.desc.source_file = data::Text(entry.file);
  // A registration gives just a line, so the start and end are that same line, at column 1.
  record.desc.start_line = entry.line;
  record.desc.start_column = 1;
  record.desc.end_line = entry.line;
  record.desc.end_column = 1;
  record.desc.kind = data::TestKind::Unit;
  // A [!shouldfail] style entry is turned into the runner's expected panic with any message: the
  // test passes when its body fails.
  if (entry.should_fail)
    record.desc.failure_expectation = data::PanicExpectation::any();
  if (!entry.exclusive_group.empty())
    record.desc.exclusive_group = data::Text(entry.exclusive_group);
  const TestCaseEntry* kept = &entry;
  // The limit and seed are captured by value, so the function does not depend on the locals of the
  // caller that built the record.
  record.function = data::TestFunction::owned(
      [kept, abort_after, seed] { return run_case(*kept, abort_after, seed); });
  return record;
}

}  // namespace

Session::Session() = default;
Session::~Session() = default;

// Stores a copy of the arguments and returns 0 without looking at them. Parsing happens in run(),
// so a bad option shows up as the result of run(), not of this call.
int Session::applyCommandLine(int argc, const char* const* argv) {
  config_.arguments.assign(argv, argv + argc);
  applied_ = true;
  return 0;
}

void Session::showHelp() const {
  print_help(config_.arguments.empty() ? std::string_view("catch")
                                       : std::string_view(config_.arguments.front()));
}

// Parses, selects, then lists or runs, in that order. The result is the exit status: the runner's
// own after a run, the number of items after a listing, 255 for a refused command line and 2 when
// -w NoTests finds nothing selected.
int Session::run() {
  // Without applyCommandLine the session behaves as if the program had been started with no
  // arguments.
  if (!applied_)
    config_.arguments = {"catch"};
  // This comes before parsing because the arguments are the runner's here and Catch2's rules could
  // refuse or misread them.
  if (runner::run::started_for_death_test()) {
    // A death assertion started this process again with the runner's own command line.
    runner::run::FrontEndRun run;
    run.arguments = config_.arguments;
    // All registered tests are offered, hidden ones included, with no abort limit or seed, and the
    // choice is left to the runner's arguments.
    run.tests = [] {
      std::vector<data::TestRecord> records;
      for (const auto& entry : Detail::test_cases())
        records.push_back(record_of(entry, 0, std::nullopt));
      return records;
    };
    return runner::run::run_front_end(run);
  }
  CatchOptions options;
  try {
    options = parse_command_line(config_.arguments);
  } catch (const CommandLineError& error) {
    return refuse(error.message);
  }
  if (options.help) {
    showHelp();
    return 0;
  }
  // The tags must be added before the selection and the listings, so that a filter can name a file
  // tag and --list-tags can show it.
  if (options.filenames_as_tags) {
    for (auto& entry : Detail::test_cases())
      Detail::add_file_tag(entry);
  }
  const Detail::TestSpec spec = Detail::parse_test_spec(options.specs);
  std::vector<const TestCaseEntry*> selected = selected_cases(spec);
  // Names are compared byte by byte, so "Zoo" comes before "apple". Sorting here affects the
  // listings too, while "rand" is left to the runner's shuffle and leaves listings in declaration
  // order.
  if (options.order == "lex")
    std::sort(selected.begin(), selected.end(),
              [](const TestCaseEntry* a, const TestCaseEntry* b) { return a->name < b->name; });
  // Several listings can be asked for at once. They print in this fixed order, the last one
  // printed sets the status, and no test runs.
  if (options.list_tests || options.list_names || options.list_tags || options.list_reporters) {
    int listed = 0;
    if (options.list_tests)
      listed = list_tests(selected, spec.has_filters());
    if (options.list_names)
      listed = list_names(selected);
    if (options.list_tags)
      listed = list_tags(selected, spec.has_filters());
    if (options.list_reporters)
      listed = list_reporters();
    std::fflush(stdout);
    return listed;
  }
  // One invalid filter empties the whole selection, so that a mistyped spec does not run a
  // different set of tests. The emptied selection then counts as no tests for the check below.
  if (!spec.invalid_arguments().empty()) {
    for (const auto& argument : spec.invalid_arguments())
      std::printf("Invalid Filter: %s\n", argument.c_str());
    std::fflush(stdout);
    selected.clear();
  }
  if (options.warn_no_tests && selected.empty()) {
    std::fprintf(stderr, "No test cases matched the test specs\n");
    return 2;
  }
  std::optional<runner::settings::ReportFormat> format;
  std::optional<std::string> report_file;
  // A junit or xml report with --out goes to the file and leaves the console format alone; without
  // --out it becomes the output format itself. The names are matched in lower case only.
  if (options.reporter) {
    const std::string& reporter = *options.reporter;
    if (reporter == "junit" || reporter == "xml") {
      if (options.out)
        report_file = options.out;
      else
        format = runner::settings::ReportFormat::Junit;
    } else if (reporter == "console") {
      format = runner::settings::ReportFormat::Pretty;
    } else if (reporter == "compact") {
      format = runner::settings::ReportFormat::Terse;
    } else {
      return refuse("Unrecognized reporter, '" + reporter +
                    "'. Check available with --list-reporters");
    }
  }
  // report_file is set just for junit and xml, so this catches --out with another reporter or with
  // none.
  if (options.out && !report_file) {
    return refuse("--out is supported with the junit and xml reporters");
  }
  // The one seed serves three purposes: this generator, std::srand at the start of each test case,
  // and the order under --order rand.
  if (options.seed)
    Detail::set_rng_seed(*options.seed);

  runner::run::FrontEndRun run;
  run.arguments = options.runner_arguments;
  const std::uint64_t abort_after = options.abort_after;
  const std::optional<std::uint32_t> seed = options.seed;
  // The selection is copied into the callback, and the records come out in its order, which is how
  // "lex" and "decl" reach the runner.
  run.tests = [selected, abort_after, seed] {
    std::vector<data::TestRecord> records;
    records.reserve(selected.size());
    for (const TestCaseEntry* entry : selected)
      records.push_back(record_of(*entry, abort_after, seed));
    return records;
  };
  // Carries Catch2's options over to the runner's settings. A field is written only when its
  // option was given, so values already in run_options otherwise stand.
  run.adjust = [options, format, report_file](runner::settings::RunOptions& run_options) {
    if (format)
      run_options.format = *format;
    if (report_file)
      run_options.xml_output_file = report_file;
    if (options.success)
      run_options.show_output = true;
    // A limit of 1 maps onto the runner's fail-fast. A higher one, such as "-x 3", has no such
    // setting and works through the check at the start of run_case.
    if (options.abort_after == 1)
      run_options.fail_fast = true;
    // Without --rng-seed the shuffle seed is left as the runner has it.
    if (options.order == "rand") {
      run_options.shuffle = true;
      if (options.seed)
        run_options.shuffle_seed = *options.seed;
    }
    if (options.colour)
      run_options.color = *options.colour;
    // The index can be read without a check of its own, because parse_command_line refuses a count
    // without an index.
    if (options.shard_count)
      run_options.shard = runner::settings::Shard{*options.shard_count, *options.shard_index};
  };
  return runner::run::run_front_end(run);
}

}  // namespace Catch
