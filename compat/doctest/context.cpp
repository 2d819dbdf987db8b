// doctest's command line and doctest::Context on the runner: the framework's options select and
// order the test cases, list them in doctest's forms or lay themselves over the runner's
// options; every other argument is the runner's own.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "compat/doctest/registry.h"
#include "doctest/doctest.h"
#include "runner/run/front_end.h"
#include "runner/settings/run_options.h"

namespace doctest {

namespace {

// How an option's value is read: a comma-separated list, text kept as written, an unsigned decimal
// number, or a switch that may stand without a value.
enum class Kind { Filter, Text, Number, Bool };

// One row of the option table. An empty short_name means that there is no short form. The nine
// Filter rows must stay first and in their order, because their index is also the index into
// Options::filters.
struct OptionName {
  std::string_view long_name;
  std::string_view short_name;
  Kind kind;
};

// The options this front end understands, by doctest's names.
constexpr OptionName option_names[] = {
    {"source-file", "sf", Kind::Filter},
    {"source-file-exclude", "sfe", Kind::Filter},
    {"test-suite", "ts", Kind::Filter},
    {"test-suite-exclude", "tse", Kind::Filter},
    {"test-case", "tc", Kind::Filter},
    {"test-case-exclude", "tce", Kind::Filter},
    {"subcase", "sc", Kind::Filter},
    {"subcase-exclude", "sce", Kind::Filter},
    {"reporters", "r", Kind::Filter},
    {"out", "o", Kind::Text},
    {"order-by", "ob", Kind::Text},
    {"rand-seed", "rs", Kind::Number},
    {"first", "f", Kind::Number},
    {"last", "l", Kind::Number},
    {"abort-after", "aa", Kind::Number},
    {"subcase-filter-levels", "scfl", Kind::Number},
    {"success", "s", Kind::Bool},
    {"case-sensitive", "cs", Kind::Bool},
    {"exit", "e", Kind::Bool},
    {"duration", "d", Kind::Bool},
    {"minimal", "m", Kind::Bool},
    {"no-throw", "nt", Kind::Bool},
    {"no-exitcode", "ne", Kind::Bool},
    {"no-run", "nr", Kind::Bool},
    {"no-intro", "ni", Kind::Bool},
    {"no-version", "nv", Kind::Bool},
    {"no-colors", "nc", Kind::Bool},
    {"force-colors", "fc", Kind::Bool},
    {"no-breaks", "nb", Kind::Bool},
    {"no-skip", "ns", Kind::Bool},
    {"gnu-file-line", "gfl", Kind::Bool},
    {"no-path-filenames", "npf", Kind::Bool},
    {"no-line-numbers", "nln", Kind::Bool},
    {"no-debug-output", "ndo", Kind::Bool},
    {"no-skipped-summary", "nss", Kind::Bool},
    {"no-time-in-output", "ntio", Kind::Bool},
    {"help", "h", Kind::Bool},
    {"version", "v", Kind::Bool},
    {"count", "c", Kind::Bool},
    {"list-test-cases", "ltc", Kind::Bool},
    {"list-test-suites", "lts", Kind::Bool},
    {"list-reporters", "lr", Kind::Bool},
    // The exclusive group of every test case that names none (see docs/porting.md).
    {"testrunner-exclusive-default", "", Kind::Text},
};

// One doctest option as written: its long name and its value ("" for a flag without one).
struct Parsed {
  // Points at the table's text or a literal, not at the argument, so it stays valid after the
  // argument is gone; the value is a copy for the same reason.
  std::string_view name;
  Kind kind;
  std::string value;
  bool has_value = false;
};

std::optional<Parsed> parse_doctest_option(std::string_view argument) {
  if (argument.size() < 2 || argument[0] != '-')
    return std::nullopt;
  // One dash or two make no difference, for long and short names alike. "-dt-tc=a*" loses the
  // dash, then "dt-", and splits at the '=' into the key "tc" and the value "a*".
  std::string_view body = argument.substr(argument[1] == '-' ? 2 : 1);
  if (body.starts_with("dt-"))
    body.remove_prefix(3);
  const std::size_t equals = body.find('=');
  const std::string_view key = body.substr(0, equals);
  // Handled apart because the table has no "?" row; it acts as a plain --help.
  if (key == "?")
    return Parsed{"help", Kind::Bool, {}, false};
  for (const auto& option : option_names) {
    // The test for an empty short name matters: a bare "--" leaves an empty key, which would
    // otherwise match the row without a short form.
    if (key != option.long_name && (option.short_name.empty() || key != option.short_name))
      continue;
    Parsed parsed{option.long_name, option.kind, {}, equals != std::string_view::npos};
    if (parsed.has_value)
      parsed.value = std::string(body.substr(equals + 1));
    // Only booleans stand alone; the others need their value.
    if (!parsed.has_value && option.kind != Kind::Bool)
      return std::nullopt;
    return parsed;
  }
  return std::nullopt;
}

// "str1,str2": the filters, with "\," a comma inside one.
std::vector<std::string> split_filters(std::string_view value) {
  std::vector<std::string> parts;
  std::string current;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Only a backslash right before a comma is special; others stay in the filter. "a\,b,c" gives
    // "a,b" and "c".
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == ',') {
      current += ',';
      ++i;
    } else if (value[i] == ',') {
      // Empty parts are dropped, so "a,,b" gives two filters and an empty value gives none.
      if (!current.empty())
        parts.push_back(std::move(current));
      // The string may just have been moved from, and its content is then unspecified; clearing it
      // gives the next part a known start.
      current.clear();
    } else {
      current += value[i];
    }
  }
  if (!current.empty())
    parts.push_back(std::move(current));
  return parts;
}

// A switch without '=' is true. Nothing is returned for a word that is neither yes nor no, and
// apply() turns that into an error; "-s=" with an empty value is such a case.
std::optional<bool> bool_value(const Parsed& option) {
  if (!option.has_value)
    return true;
  std::string lower;
  for (char c : option.value)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "1" || lower == "on" || lower == "yes" || lower == "true")
    return true;
  if (lower == "0" || lower == "off" || lower == "no" || lower == "false")
    return false;
  return std::nullopt;
}

// What the doctest options said.
struct Options {
  std::vector<std::string> filters[9];  // source-file ... reporters, in the table's order
  std::string out;
  std::string order_by = "file";
  unsigned rand_seed = 0;
  unsigned first = 0;
  // The largest value stands for no upper limit, just as first = 0 sets no lower one.
  unsigned last = 0xFFFFFFFFu;
  unsigned abort_after = 0;
  std::set<std::string, std::less<>> flags;  // the booleans that are true
  // Optional, so that a group never given differs from one given as empty text; only a given one
  // replaces the runner's setting.
  std::optional<std::string> exclusive_default;
  // Filled while the arguments are read; run() prints the first entry and stops before doing
  // anything else.
  std::vector<std::string> errors;

  bool flag(std::string_view name) const { return flags.find(name) != flags.end(); }
};

// The index of a filter option in both the table and Options::filters, or -1 for another name.
// apply() calls it for Kind::Filter alone, and those names all stand in the first nine rows, so
// the -1 is not used as an index there.
int filter_index(std::string_view name) {
  for (int i = 0; i < 9; ++i) {
    if (option_names[i].long_name == name)
      return i;
  }
  return -1;
}

// Takes options in the order they were written: lists grow with each use, while for texts, numbers
// and switches the last one wins.
void apply(Options& options, const Parsed& option) {
  switch (option.kind) {
    case Kind::Filter: {
      auto parts = split_filters(option.value);
      auto& list = options.filters[filter_index(option.name)];
      list.insert(list.end(), parts.begin(), parts.end());
      return;
    }
    case Kind::Text:
      if (option.name == "out")
        options.out = option.value;
      else if (option.name == "order-by")
        options.order_by = option.value;
      else
        options.exclusive_default = option.value;
      return;
    case Kind::Number: {
      char* end = nullptr;
      const unsigned long value = std::strtoul(option.value.c_str(), &end, 10);
      // An empty value needs its own test, since strtoul then stops at the terminator as if all
      // had been read. The test on *end refuses "12x", and the range test refuses what an unsigned
      // could not hold where long is wider.
      if (option.value.empty() || *end != '\0' || value > 0xFFFFFFFFul) {
        options.errors.push_back("invalid value for --" + std::string(option.name) + ": " +
                                 option.value);
        return;
      }
      const auto number = static_cast<unsigned>(value);
      if (option.name == "rand-seed")
        options.rand_seed = number;
      else if (option.name == "first")
        options.first = number;
      else if (option.name == "last")
        options.last = number;
      else if (option.name == "abort-after")
        options.abort_after = number;
      return;
    }
    case Kind::Bool: {
      const auto value = bool_value(option);
      if (!value) {
        options.errors.push_back("invalid value for --" + std::string(option.name) + ": " +
                                 option.value);
      } else if (*value) {
        options.flags.insert(std::string(option.name));
      } else {
        // Lets a later "-s=false" take back an earlier "-s".
        options.flags.erase(std::string(option.name));
      }
      return;
    }
  }
}

int compare_files(const detail::TestCase& a, const detail::TestCase& b) {
  return std::strcmp(a.file, b.file);
}

// Orders by file, then line, then template_id, which separates the test cases that share one line.
// The suite and name orders fall back on this one for their ties.
bool file_order(const detail::TestCase* a, const detail::TestCase* b) {
  if (const int files = compare_files(*a, *b); files != 0)
    return files < 0;
  if (a->line != b->line)
    return a->line < b->line;
  return a->template_id < b->template_id;
}

bool suite_order(const detail::TestCase* a, const detail::TestCase* b) {
  if (const int suites = std::strcmp(a->test_suite, b->test_suite); suites != 0)
    return suites < 0;
  return file_order(a, b);
}

// Equal names are ordered by suite, then by file and line, so test cases that share a name still
// come in a fixed order.
bool name_order(const detail::TestCase* a, const detail::TestCase* b) {
  if (const int names = detail::full_name(*a).compare(detail::full_name(*b)); names != 0)
    return names < 0;
  return suite_order(a, b);
}

// The order the test cases are kept in before any other: by line, then name, file and template.
bool registry_order(const detail::TestCase* a, const detail::TestCase* b) {
  // The fields compared here also decide which test cases count as duplicates in ordered_tests(),
  // so leaving one out would merge test cases that differ in it alone.
  if (a->line != b->line)
    return a->line < b->line;
  if (const int names = detail::full_name(*a).compare(detail::full_name(*b)); names != 0)
    return names < 0;
  if (const int files = compare_files(*a, *b); files != 0)
    return files < 0;
  return a->template_id < b->template_id;
}

// The test cases in the order the options ask for. A seeded random order is the one that the C
// library's generator gives for the seed, as in the original.
std::vector<const detail::TestCase*> ordered_tests(const Options& options) {
  std::vector<const detail::TestCase*> tests;
  for (const auto& test : detail::registered_tests())
    tests.push_back(&test);
  // Has to come before std::unique, which compares neighbours only. It also gives the later orders
  // a starting point that does not depend on the order of registration.
  std::stable_sort(tests.begin(), tests.end(), registry_order);
  // Equal test cases (one header's test included by several files) count once.
  tests.erase(std::unique(tests.begin(), tests.end(),
                          [](const detail::TestCase* a, const detail::TestCase* b) {
                            // Two test cases are equal when neither sorts before the other, that
                            // is, when line, name, file and template_id all agree.
                            return !registry_order(a, b) && !registry_order(b, a);
                          }),
              tests.end());
  const std::string& order = options.order_by;
  auto is = [&](std::string_view name) {
    // The true asks for a comparison that ignores case, so "-ob=Name" works like "-ob=name".
    return String(order).compare(String(std::string(name)), true) == 0;
  };
  // A value that none of the branches knows, "none" included, leaves the test cases in registry
  // order.
  if (is("file")) {
    std::stable_sort(tests.begin(), tests.end(), file_order);
  } else if (is("suite")) {
    std::stable_sort(tests.begin(), tests.end(), suite_order);
  } else if (is("name")) {
    std::stable_sort(tests.begin(), tests.end(), name_order);
  } else if (is("rand")) {
    // Seeding right before the shuffle makes the order depend on the seed and the list alone, as
    // long as the C library stays the same.
    std::srand(options.rand_seed);
    // Shuffles from the back. With three test cases, the last is swapped with one of positions 0
    // to 2, then the middle one with position 0 or 1. Changing the direction or the modulus would
    // give another order for the same seed.
    for (std::size_t i = tests.size(); i > 1; --i) {
      const auto swap_with = static_cast<std::size_t>(std::rand()) % i;
      std::swap(tests[i - 1], tests[swap_with]);
    }
  }
  return tests;
}

// The pointers are borrowed from the registered test cases. The two members can differ in number:
// tests may hold skipped test cases, which passing leaves out, while passing counts those outside
// the -first and -last range too.
struct Selected {
  std::vector<const detail::TestCase*> tests;  // run, or listed
  std::size_t passing = 0;                     // unskipped test cases passing the filters
};

// Applies the filters first, then the skip mark, then the range, walking the test cases in their
// final order, so that -first and -last count positions in the order asked for.
Selected select(const Options& options) {
  const bool sensitive = options.flag("case-sensitive");
  const bool no_skip = options.flag("no-skip");
  const auto& f = options.filters;
  Selected selected;
  for (const detail::TestCase* test : ordered_tests(options)) {
    const std::string name = detail::full_name(*test);
    // The indexes follow the option table: 0 and 1 for the file, 2 and 3 for the suite, 4 and 5
    // for the name, the even one to include and the odd one to leave out. All six conditions must
    // hold. The subcase and reporter lists play no part here; run() deals with them.
    const bool passes = detail::matches_any(test->file, f[0], true, sensitive) &&
                        !detail::matches_any(test->file, f[1], false, sensitive) &&
                        detail::matches_any(test->test_suite, f[2], true, sensitive) &&
                        !detail::matches_any(test->test_suite, f[3], false, sensitive) &&
                        detail::matches_any(name, f[4], true, sensitive) &&
                        !detail::matches_any(name, f[5], false, sensitive);
    if (!passes)
      continue;
    // Comes before the count, so a skipped test case takes up no position in the range. With
    // -no-skip it is counted like the others.
    if (test->skip && !no_skip) {
      // Reported as ignored when run; never listed nor counted.
      selected.tests.push_back(test);
      continue;
    }
    ++selected.passing;
    // passing is now this test case's position, starting at 1. With first = 2 and last = 3,
    // positions 2 and 3 are kept, while passing still goes on to count the rest. When last is
    // below first the upper limit is ignored: first = 4 and last = 2 keep everything from 4 on.
    if ((options.last < selected.passing && options.first <= options.last) ||
        options.first > selected.passing)
      continue;
    selected.tests.push_back(test);
  }
  return selected;
}

// Ends in its own line feed, so the formats below put it directly before or after other text.
const char* const separator =
    "===============================================================================\n";

// Expects at least one of the three listing flags. When several are set, -count goes before
// -list-test-cases, and that before -list-test-suites, which is the last branch.
void print_listing(const Options& options, const Selected& selected) {
  const bool no_skip = options.flag("no-skip");
  // select() keeps skipped test cases in the list for a run, so the listings have to filter them
  // out again.
  auto shown = [&](const detail::TestCase* test) { return !test->skip || no_skip; };
  if (options.flag("count")) {
    std::printf("%s[doctest] unskipped test cases passing the current filters: %zu\n", separator,
                selected.passing);
  } else if (options.flag("list-test-cases")) {
    std::printf("[doctest] listing all test case names\n%s", separator);
    for (const auto* test : selected.tests) {
      if (shown(test))
        std::printf("%s\n", detail::full_name(*test).c_str());
    }
    // The number ignores the range: with -first=2 -last=3 and five test cases passing, two names
    // are printed above a count of 5.
    std::printf("%s[doctest] unskipped test cases passing the current filters: %zu\n", separator,
                selected.passing);
  } else {
    std::printf("[doctest] listing all test suites\n%s", separator);
    std::set<std::string, std::less<>> suites;
    for (const auto* test : selected.tests) {
      // The insertion comes last, so that the set, whose size is printed below, takes in only
      // suites that are shown and named. Each suite is printed where it first turns up in the
      // order of the test cases, not sorted.
      if (shown(test) && test->test_suite[0] != '\0' && suites.insert(test->test_suite).second)
        std::printf("%s\n", test->test_suite);
    }
    std::printf(
        "%s[doctest] unskipped test cases passing the current filters: %zu\n"
        "[doctest] test suites with unskipped test cases passing the current filters: "
        "%zu\n",
        separator, selected.passing, suites.size());
  }
  std::fflush(stdout);
}

// The text is kept by hand, so a change to the option table needs one here too. It is a printf
// format: a literal percent sign would have to be doubled.
void print_help() {
  std::printf(
      "[doctest] doctest version is \"%s\", on the runner's front end\n"
      "[doctest] Options are written -name=value or --name=value, also with a \"dt-\" prefix.\n"
      "[doctest] Filters are comma-separated lists with * and ? wildcards, not case-sensitive\n"
      "[doctest] unless -cs is given; a test passes a filter when one of them matches.\n"
      "\n"
      "Listings (the program ends after them):\n"
      "  -h, -?, --help                this message\n"
      "  -v, --version                 the version\n"
      "  -c, --count                   the number of test cases passing the filters\n"
      "  -ltc, --list-test-cases       the test cases passing the filters, by name\n"
      "  -lts, --list-test-suites      the test suites of those test cases\n"
      "\n"
      "Filters and choices:\n"
      "  -tc, -tce=<filters>           test cases by name (-tce: leave out)\n"
      "  -sf, -sfe=<filters>           test cases by source file\n"
      "  -ts, -tse=<filters>           test cases by test suite\n"
      "  -sc, -sce=<filters>           subcases by name\n"
      "  -r, --reporters=junit         a JUnit report (into the -o file, else on stdout)\n"
      "  -o, --out=<file>              the JUnit report's file\n"
      "  -ob, --order-by=<order>       file (the default), suite, name, rand or none\n"
      "  -rs, --rand-seed=<n>          the seed of -ob=rand\n"
      "  -f, --first=<n>, -l, --last=<n>  only the n-th to the m-th test case passing the filters\n"
      "  -aa, --abort-after=<n>        start no test case after n failed assertions\n"
      "  -s, --success                 show the output of passing test cases too\n"
      "  -cs, --case-sensitive         filters are case-sensitive\n"
      "  -nt, --no-throw               leave out the exception checks\n"
      "  -ne, --no-exitcode            end with status 0 whatever the outcome\n"
      "  -ns, --no-skip                run test cases marked skip\n"
      "  -nr, --no-run                 run nothing\n"
      "  -nc, --no-colors, -fc, --force-colors  colours never, or always\n"
      "  --testrunner-exclusive-default=<group>  one exclusive group for every test case\n"
      "  accepted and without effect: -e -d -m -ni -nv -nb -gfl -npf -nln -ndo -nss -ntio\n"
      "\n"
      "The runner's own options follow; its positional filters add to doctest's.\n"
      "\n",
      DOCTEST_VERSION_STR);
  std::fflush(stdout);
}

// The outcome of one reading of the arguments. shouldExit() and run() each build a new one, so
// options set between the two calls are seen.
struct Command {
  Options options;
  // Without the program's name, which run() puts in front.
  std::vector<std::string> runner_arguments;
};

// Splits the arguments into doctest's options and the runner's; a runner option's value may
// follow it as the next argument.
void read_arguments(const std::vector<std::string>& arguments, Command& command) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A CMake discovery script passes an empty argument where it has no report to ask for.
    if (argument.empty())
      continue;
    // A view into the argument, cut down to the bare name: "--name=value" gives "name".
    std::string_view name = argument;
    while (name.starts_with('-'))
      name.remove_prefix(1);
    name = name.substr(0, name.find('='));
    // A name that both sides know goes to the runner, except for help, which run() answers with
    // both help texts. A positional argument is not the runner's by this test, but still reaches
    // it below because it does not parse as a doctest option.
    const bool runner_own = argument.starts_with('-') && name != "h" && name != "help" &&
                            runner::run::is_runner_option(name);
    if (!runner_own) {
      if (auto option = parse_doctest_option(argument)) {
        apply(command.options, *option);
        continue;
      }
    }
    // Also takes whatever did not parse, such as an unknown option or a doctest filter written
    // without its value.
    command.runner_arguments.push_back(argument);
    // For a runner option written as "--name value", the next argument is passed on unread, so a
    // value that looks like a doctest option is not taken for one.
    if (runner_own && argument.find('=') == std::string::npos &&
        runner::run::runner_option_takes_value(name) && i + 1 < arguments.size())
      command.runner_arguments.push_back(arguments[++i]);
  }
}

// The runner's records of the test cases. doctest lets two test cases share a name, the runner
// does not: those that share one carry their file and line after it.
runner::data::TestRecord record_of(const detail::TestCase* test, bool no_skip, bool shared_name) {
  runner::data::TestRecord record;
  std::string name = detail::full_name(*test);
  // A shared name such as "adds" becomes "adds (math.cpp:12)".
  if (shared_name)
    name += " (" + std::string(test->file) + ":" + std::to_string(test->line) + ")";
  record.desc.name = runner::data::Text(name);
  record.desc.source_file = runner::data::Text(std::string(test->file));
  record.desc.start_line = test->line;
  record.desc.start_column = 1;
  // A test case carries a single line number, so the range starts and ends on it.
  record.desc.end_line = test->line;
  record.desc.end_column = 1;
  record.desc.ignore = test->skip && !no_skip;
  // Left unset when the description names no group, which leaves room for the default group from
  // the options.
  if (const std::string group = detail::exclusive_group_of(test->description); !group.empty())
    record.desc.exclusive_group = runner::data::Text(group);
  // The closure holds only the pointer, so the test case must outlive the record.
  record.function =
      runner::data::TestFunction::owned([test] { return detail::run_test_case(*test); });
  return record;
}

std::vector<runner::data::TestRecord> records_of(const std::vector<const detail::TestCase*>& tests,
                                                 bool no_skip) {
  std::map<std::string, int> uses;
  // All names are counted before the first record is made; otherwise the first of two test cases
  // with one name would not get its file and line.
  for (const auto* test : tests)
    ++uses[detail::full_name(*test)];
  std::vector<runner::data::TestRecord> records;
  records.reserve(tests.size());
  for (const auto* test : tests)
    records.push_back(record_of(test, no_skip, uses[detail::full_name(*test)] > 1));
  return records;
}

// Reporter names are compared without regard to case, like the check in run(). Index 8 is the
// reporters row of the option table.
bool has_reporter(const Options& options, std::string_view name) {
  for (const auto& reporter : options.filters[8]) {
    if (String(reporter).compare(String(std::string(name)), true) == 0)
      return true;
  }
  return false;
}

}  // namespace

Context::Context(int argc, const char* const* argv) {
  applyCommandLine(argc, argv);
}

Context::~Context() = default;

void Context::applyCommandLine(int argc, const char* const* argv) {
  if (argc > 0 && argv != nullptr)
    program_ = argv[0];
  // Starts at 1 because argv[0] is the program. A further call adds to the arguments already held.
  for (int i = 1; i < argc && argv != nullptr; ++i) {
    arguments_.emplace_back(argv[i]);
    // A second copy as typed: setOption() and clearFilters() change arguments_ only, while a death
    // test's child is run from this list.
    command_line_.emplace_back(argv[i]);
  }
}

void Context::addFilter(const char* filter, const char* value) {
  setOption(filter, value);
}

// Removes every argument that parses as a Filter option, whether it came from the command line or
// from setOption(). The reporters option is of that kind, so it goes as well.
void Context::clearFilters() {
  std::erase_if(arguments_, [](const std::string& argument) {
    auto option = parse_doctest_option(argument);
    return option && option->kind == Kind::Filter;
  });
}

// Uses words that bool_value() reads back.
void Context::setOption(const char* option, bool value) {
  setOption(option, value ? "true" : "false");
}

void Context::setOption(const char* option, int value) {
  setOption(option, std::to_string(value).c_str());
}

// Stored as an argument and parsed later with the rest, so a wrong value is reported by run(), not
// here. setOption("abort-after", 5) adds "-abort-after=5", which wins over an earlier value;
// filters add to earlier ones.
void Context::setOption(const char* option, const char* value) {
  arguments_.push_back(std::string("-") + option + "=" + value);
}

// Only reads the arguments; nothing is run or printed, and invalid values are left for run() to
// report. True for -exit and for the options that print something instead of running tests.
bool Context::shouldExit() {
  Command command;
  read_arguments(arguments_, command);
  const Options& o = command.options;
  return o.flag("exit") || o.flag("help") || o.flag("version") || o.flag("count") ||
         o.flag("list-test-cases") || o.flag("list-test-suites") || o.flag("list-reporters");
}

int Context::run() {
  std::vector<std::string> with_program{program_.empty() ? std::string("doctest") : program_};
  if (runner::run::started_for_death_test()) {
    // A death assertion's child runs one test by the runner's own command line.
    with_program.insert(with_program.end(), command_line_.begin(), command_line_.end());
    // Default options bring no filters and no range, so every registered test case is on offer,
    // whatever the program set through setOption().
    Options defaults;
    const Selected all = select(defaults);
    runner::run::FrontEndRun run;
    run.arguments = std::move(with_program);
    run.tests = [all] { return records_of(all.tests, false); };
    run.adjust = [](runner::settings::RunOptions&) {};
    return runner::run::run_front_end(run);
  }

  Command command;
  read_arguments(arguments_, command);
  const Options& options = command.options;
  // Stops at the first error. Coming before the help and the listings, it makes an invalid value
  // end those too.
  for (const auto& error : options.errors) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 101;
  }
  if (options.flag("help")) {
    print_help();
    // The runner prints its own options after doctest's. It gets just the program and --help, with
    // no test cases, so the other arguments have no influence.
    runner::run::FrontEndRun help;
    help.arguments = {with_program.front(), "--help"};
    help.tests = [] { return std::vector<runner::data::TestRecord>{}; };
    help.adjust = [](runner::settings::RunOptions&) {};
    return runner::run::run_front_end(help);
  }
  if (options.flag("version")) {
    std::printf("[doctest] doctest version is \"%s\"\n", DOCTEST_VERSION_STR);
    std::fflush(stdout);
    return 0;
  }
  if (options.flag("list-reporters")) {
    std::printf("[doctest] listing all reporters\n%sconsole\njunit\n", separator);
    std::fflush(stdout);
    return 0;
  }
  // Stands before the reporter checks and the selection, so with -no-run neither -count nor
  // -list-test-cases prints anything.
  if (options.flag("no-run"))
    return 0;
  // Each name is checked before anything runs, so one unknown reporter ends the call even next to
  // a known one.
  for (const auto& reporter : options.filters[8]) {
    if (String(reporter).compare("console", true) != 0 &&
        String(reporter).compare("junit", true) != 0) {
      std::fprintf(stderr,
                   "error: the %s reporter is not available here; -r=junit writes a JUnit "
                   "report\n",
                   reporter.c_str());
      return 101;
    }
  }
  const bool junit = has_reporter(options, "junit");
  if (!options.out.empty() && !junit) {
    std::fprintf(stderr, "error: --out names the file of a JUnit report: add -r=junit\n");
    return 101;
  }

  // Shared state that outlives this call, set before the runner starts the test cases. The five
  // fields are assigned whether or not their options were given, so a second run() does not
  // inherit values from the first.
  auto& settings = detail::run_settings();
  settings.no_throw = options.flag("no-throw");
  settings.case_sensitive = options.flag("case-sensitive");
  // Indexes 6 and 7 are the subcase rows. Subcases are not known to select(), so their filters are
  // handed over for use during the run.
  settings.subcase_filters = options.filters[6];
  settings.subcase_excludes = options.filters[7];
  settings.abort_after = options.abort_after;

  const Selected selected = select(options);
  if (options.flag("count") || options.flag("list-test-cases") ||
      options.flag("list-test-suites")) {
    print_listing(options, selected);
    return 0;
  }

  runner::run::FrontEndRun run;
  run.arguments = std::move(with_program);
  run.arguments.insert(run.arguments.end(), command.runner_arguments.begin(),
                       command.runner_arguments.end());
  const bool no_skip = options.flag("no-skip");
  // Captures copies, so the records can be built without relying on the locals here.
  run.tests = [selected, no_skip] { return records_of(selected.tests, no_skip); };
  // Holds options by reference, which works because command lives until run_front_end() has
  // returned. Each setting is touched only when its doctest option was given, so the runner's own
  // arguments stand otherwise.
  run.adjust = [&options, junit](runner::settings::RunOptions& run_options) {
    if (options.flag("success"))
      run_options.show_output = true;
    if (junit) {
      // Without -out the report becomes the output format; with it, only the file is set and the
      // format stays as it was.
      if (options.out.empty())
        run_options.format = runner::settings::ReportFormat::Junit;
      else
        run_options.xml_output_file = options.out;
    }
    // When both colour options are given, -no-colors wins.
    if (options.flag("no-colors"))
      run_options.color = runner::settings::ColorChoice::Never;
    else if (options.flag("force-colors"))
      run_options.color = runner::settings::ColorChoice::Always;
    if (options.abort_after == 1)
      run_options.fail_fast = true;
    if (options.exclusive_default)
      run_options.exclusive_default = options.exclusive_default;
  };
  const int status = runner::run::run_front_end(run);
  // Hides the outcome of the test run only; the errors found above have already returned 101.
  return options.flag("no-exitcode") ? 0 : status;
}

}  // namespace doctest
