/*
 * Parsing runs in two passes. read_grammar sorts the arguments into an Occurrences, knowing just
 * names and whether an option takes a value, and validate then turns that into a RunOptions,
 * reading the environment as it goes. Both stop at the first problem, and grammar errors come
 * before everything validate looks at: `--list --list --help` is refused and does not show the
 * help. Options are identified by their position in option_table, which links the table to the
 * recorded values.
 */
#include "runner/settings/command_line.h"

#include <array>
#include <optional>
#include <string_view>

#include "report/failure/failure.h"
#include "report/text/utf8.h"
#include "runner/process/concurrency.h"
#include "runner/process/number_parse.h"
#include "runner/settings/option_table.h"
#include "runner/settings/timing_environment.h"

namespace runner::settings {

namespace {

// Sizes Occurrences::values, so that an option's index in the table is also the index of its
// values.
constexpr std::size_t option_count = option_table.size();

// The byte length of the character that starts `text`; arguments are UTF-8, so a letter of a
// group or a one-letter name may take several bytes.
std::size_t first_character_size(std::string_view text) {
  return report::text::decode_utf8(text).length;
}

// A name of one character is a short name, even when written after "--"; an empty name names
// nothing, although the option that has only a short name has an empty long one.
std::optional<std::size_t> find_option(std::string_view name) {
  if (name.empty())
    return std::nullopt;
  // Comparing byte lengths tells whether the name is a single character, however many bytes that
  // takes. So `--q` finds quiet, while a long name of one character could not be found.
  const bool short_name = first_character_size(name) == name.size();
  for (std::size_t i = 0; i < option_count; ++i) {
    const auto& spec = option_table[i];
    if (short_name ? spec.short_name == name : spec.long_name == name)
      return i;
  }
  return std::nullopt;
}

// The name must be in option_table: the result of find_option is dereferenced unchecked. Renaming
// an option in the table therefore means renaming it in validate too.
std::size_t index_of(std::string_view name) {
  return *find_option(name);
}

// What the grammar pass found: every occurrence of every option, and the free arguments.
struct Occurrences {
  // A flag adds an empty string for each use, so the size of an entry counts the uses of flags and
  // value options alike.
  std::array<std::vector<std::string>, option_count> values;
  std::vector<std::string> free;

  bool given(std::string_view name) const { return !values[index_of(name)].empty(); }
  // Gives the first value, or null when the option was not given. That is the full answer for
  // options that may appear once; `skip` is read from `values` directly. The pointer refers into
  // this object.
  const std::string* value(std::string_view name) const {
    const auto& v = values[index_of(name)];
    return v.empty() ? nullptr : &v.front();
  }
};

// The read position shared by read_grammar and take: when take consumes an argument as a value,
// the loop in read_grammar does not see it again. The list is held by reference and must outlive
// this.
struct Args {
  const std::vector<std::string>& list;
  std::size_t next;
};

// Records one occurrence of option `index` written as `written`; a value comes from `attached`
// or else from the next argument.
std::optional<std::string> take(Occurrences& found, std::size_t index, std::string_view written,
                                std::optional<std::string> attached, Args& args) {
  const auto& spec = option_table[index];
  if (spec.kind == OptionKind::Flag) {
    // Tests whether a value is present, not whether it has text, so `--list=` is refused just like
    // `--list=1`.
    if (attached)
      return "Option '" + std::string(written) + "' does not take an argument";
    found.values[index].emplace_back();
    return std::nullopt;
  }
  if (!attached) {
    // The next argument is taken whatever it looks like: `--skip --list` skips tests whose names
    // contain "--list" and does not turn on listing.
    if (args.next >= args.list.size()) {
      return "Argument to option '" + std::string(written) + "' missing";
    }
    attached = args.list[args.next++];
  }
  found.values[index].push_back(std::move(*attached));
  return std::nullopt;
}

std::optional<std::string> read_grammar(const std::vector<std::string>& arguments,
                                        Occurrences& found) {
  // Starts at 1 because argument 0 is the program. An empty list never enters the loop and leaves
  // nothing recorded.
  Args args{arguments, 1};
  bool options_ended = false;
  while (args.next < arguments.size()) {
    const std::string& arg = arguments[args.next++];
    // An empty argument and a lone "-" count as free arguments, as does everything after "--".
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      found.free.push_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg.starts_with("--")) {
      std::string_view body = std::string_view(arg).substr(2);
      std::size_t eq = body.find('=');
      // Splits at the first '=' alone, so `--skip=a=b` gives the name "skip" and the value "a=b".
      // Without '=', eq is npos and substr returns the whole body.
      std::string_view name = body.substr(0, eq);
      std::optional<std::string> attached;
      if (eq != std::string_view::npos)
        attached = std::string(body.substr(eq + 1));
      auto index = find_option(name);
      if (!index)
        return "Unrecognized option: '" + std::string(name) + "'";
      if (auto error = take(found, *index, name, std::move(attached), args))
        return error;
    } else {
      std::string_view group = std::string_view(arg).substr(1);
      // Walks a group of short names: `-qh` records quiet and help. An option that takes a value
      // uses up the rest of the group, as in `-qZunstable-options`; with nothing left, as in `-Z
      // unstable-options`, take reads the next argument.
      while (!group.empty()) {
        std::string_view letter = group.substr(0, first_character_size(group));
        group.remove_prefix(letter.size());
        auto index = find_option(letter);
        if (!index)
          return "Unrecognized option: '" + std::string(letter) + "'";
        std::optional<std::string> attached;
        bool takes_value = option_table[*index].kind != OptionKind::Flag;
        if (takes_value && !group.empty())
          attached = std::string(group);
        if (auto error = take(found, *index, letter, std::move(attached), args))
          return error;
        if (takes_value)
          break;
      }
    }
  }
  // Repeats are checked after all arguments are read, so an unrecognized option later in the line
  // is reported first. `-q` and `--quiet` share an index and together count as two uses. With
  // several repeated options, table order decides which is named.
  for (std::size_t i = 0; i < option_count; ++i) {
    const auto& spec = option_table[i];
    if (spec.kind != OptionKind::Repeatable && found.values[i].size() > 1) {
      std::string_view name = spec.long_name.empty() ? spec.short_name : spec.long_name;
      return "Option '" + std::string(name) + "' given more than once";
    }
  }
  return std::nullopt;
}

std::string unstable_flag_message(std::string_view flag) {
  return "The \"" + std::string(flag) +
         "\" flag is only accepted on the nightly compiler with -Z unstable-options";
}

std::string format_message(std::string_view format) {
  return "The \"" + std::string(format) +
         "\" format is only accepted on the nightly compiler with -Z unstable-options";
}

// Set to anything but "0" means enabled, and that includes an empty value.
bool env_enabled(const process::EnvLookup& env, std::string_view name) {
  auto value = env(name);
  return value && *value != "0";
}

// The variables a sharding test executor sets. Both shard variables or neither: a shard number
// without the total (or one out of range) would silently run the wrong tests.
std::optional<std::string> read_test_executor_settings(const process::EnvLookup& env,
                                                       RunOptions& options) {
  const auto total = env("TEST_TOTAL_SHARDS");
  const auto index = env("TEST_SHARD_INDEX");
  if (total || index) {
    if (!total)
      return "TEST_SHARD_INDEX is set, but TEST_TOTAL_SHARDS is not.";
    // The total is checked first because the range check of the index needs it. With a total of 3,
    // the indexes 0, 1 and 2 pass and 3 is refused, so a stored Shard has a nonzero total and an
    // index below it.
    const process::ParsedU64 parsed_total = process::parse_u64(*total);
    if (!parsed_total.value || *parsed_total.value == 0)
      return "TEST_TOTAL_SHARDS is `" + *total + "`, should be a positive integer.";
    if (!index)
      return "TEST_TOTAL_SHARDS is set, but TEST_SHARD_INDEX is not.";
    const process::ParsedU64 parsed_index = process::parse_u64(*index);
    if (!parsed_index.value || *parsed_index.value >= *parsed_total.value) {
      return "TEST_SHARD_INDEX is `" + *index + "`, should be a number below " +
             std::to_string(*parsed_total.value) + ".";
    }
    options.shard = Shard{*parsed_total.value, *parsed_index.value};
  }
  options.shard_status_file = env("TEST_SHARD_STATUS_FILE");
  options.xml_output_file = env("XML_OUTPUT_FILE");
  // Appends to the filters from the command line, so validate must have stored those before it
  // calls this function.
  if (auto only = env("TESTBRIDGE_TEST_ONLY"); only && !only->empty())
    options.filters.push_back(std::move(*only));
  return std::nullopt;
}

ParseResult validate(const std::vector<std::string>& arguments, Occurrences& found,
                     const process::EnvLookup& env, bool unstable_features_built_in) {
  // Options come after argument 0, so a help request always has it.
  if (found.given("help"))
    return HelpRequested{arguments.front()};
  bool unstable = false;
  if (const std::string* z = found.value("Z")) {
    // The mere presence of UNSTABLE_BOOTSTRAP is enough here, even with the value "0", unlike the
    // variables read through env_enabled.
    if (!unstable_features_built_in && !env("UNSTABLE_BOOTSTRAP")) {
      return CommandLineError{"the option `Z` is only accepted on the nightly compiler"};
    }
    if (*z != "unstable-options")
      return CommandLineError{"Unrecognized option to `Z`"};
    unstable = true;
  }
  // The list order decides which flag is named when several lack `-Z unstable-options`.
  for (std::string_view flag :
       {"force-run-in-process", "exclude-should-panic", "report-time", "ensure-time"}) {
    if (found.given(flag) && !unstable)
      return CommandLineError{unstable_flag_message(flag)};
  }
  RunOptions options;
  options.force_run_in_process = found.given("force-run-in-process");
  options.exclude_should_panic = found.given("exclude-should-panic");
  // Either flag turns timing on; ensure-time is also passed along as the first argument. Limits
  // that are refused end the parse as a SettingFailure, since they come from the environment and
  // not from the command line.
  if (found.given("report-time") || found.given("ensure-time")) {
    auto timing = timing_from_environment(found.given("ensure-time"), env);
    if (auto* refused = std::get_if<RefusedLimits>(&timing))
      return SettingFailure{std::move(refused->message)};
    options.timing = std::get<data::TimingOptions>(timing);
  }
  if (found.given("shuffle") && !unstable)
    return CommandLineError{unstable_flag_message("shuffle")};
  // TEST_SHUFFLE is ignored without `-Z unstable-options`, whereas the flag is refused above.
  options.shuffle = found.given("shuffle") || (unstable && env_enabled(env, "TEST_SHUFFLE"));
  // A seed on the command line takes precedence: TEST_SHUFFLE_SEED is then not read, so a bad
  // value in it goes unnoticed. Storing a seed does not set options.shuffle.
  if (const std::string* seed = found.value("shuffle-seed")) {
    if (!unstable) {
      return CommandLineError{
          "The \"shuffle-seed\" option is only accepted on the nightly compiler with -Z "
          "unstable-options"};
    }
    auto parsed = process::parse_u64(*seed);
    if (!parsed.value) {
      return CommandLineError{"argument for --shuffle-seed must be a number (error: " +
                              std::string(parsed.error) + ")"};
    }
    options.shuffle_seed = parsed.value;
  } else if (unstable) {
    if (auto value = env("TEST_SHUFFLE_SEED")) {
      auto parsed = process::parse_u64(*value);
      if (!parsed.value)
        return SettingFailure{"TEST_SHUFFLE_SEED is `" + *value + "`, should be a number."};
      options.shuffle_seed = parsed.value;
    }
  }
  bool include_ignored = found.given("include-ignored");
  bool quiet = found.given("quiet");
  options.exact = found.given("exact");
  options.list = found.given("list");
  options.skip = found.values[index_of("skip")];
  options.run_benchmarks = found.given("bench");
  // `--bench` alone turns tests off, `--bench --test` runs both kinds, and without `--bench` tests
  // run whether or not `--test` is given.
  options.run_tests = !options.run_benchmarks || found.given("test");
  if (const std::string* path = found.value("logfile"))
    options.logfile = *path;
  if (include_ignored && found.given("ignored")) {
    return CommandLineError{"the options --include-ignored and --ignored are mutually exclusive"};
  }
  if (include_ignored)
    options.ignored_mode = IgnoredMode::Include;
  if (found.given("ignored"))
    options.ignored_mode = IgnoredMode::Only;
  // Replaces the whole vector, so it has to come before read_test_executor_settings adds its own
  // filter.
  options.filters = std::move(found.free);
  options.nocapture = found.given("nocapture") || env_enabled(env, "TEST_NOCAPTURE");
  if (const std::string* threads = found.value("test-threads")) {
    auto parsed = process::parse_u64(*threads);
    // An empty optional does not equal 0, so text that is not a number falls through to the next
    // check and gets the message with the parse error.
    if (parsed.value == 0u) {
      return CommandLineError{"argument for --test-threads must not be 0"};
    }
    if (!parsed.value) {
      return CommandLineError{"argument for --test-threads must be a number > 0 (error: " +
                              std::string(parsed.error) + ")"};
    }
    options.test_threads = parsed.value;
  }
  if (const std::string* color = found.value("color")) {
    if (*color == "auto") {
      options.color = ColorChoice::Auto;
    } else if (*color == "always") {
      options.color = ColorChoice::Always;
    } else if (*color == "never") {
      options.color = ColorChoice::Never;
    } else {
      return CommandLineError{"argument for --color must be auto, always, or never (was " + *color +
                              ")"};
    }
  }
  // An explicit format wins over quiet: `--quiet --format=pretty` reports in the pretty format.
  // The unstable check for json and junit comes after the name is recognized, so an unknown format
  // gets the message listing the choices.
  if (const std::string* format = found.value("format")) {
    if (*format == "pretty") {
      options.format = ReportFormat::Pretty;
    } else if (*format == "terse") {
      options.format = ReportFormat::Terse;
    } else if (*format == "json" || *format == "junit") {
      if (!unstable)
        return CommandLineError{format_message(*format)};
      options.format = *format == "json" ? ReportFormat::Json : ReportFormat::Junit;
    } else {
      return CommandLineError{"argument for --format must be pretty, terse, json or junit (was " +
                              *format + ")"};
    }
  } else if (quiet) {
    options.format = ReportFormat::Terse;
  }
  options.show_output = found.given("show-output");
  if (auto group = env("TEST_EXCLUSIVE_DEFAULT"); group && !group->empty())
    options.exclusive_default = std::move(*group);
  // Comes last, so a command line error is reported before a bad shard variable.
  if (auto error = read_test_executor_settings(env, options))
    return SettingFailure{std::move(*error)};
  return options;
}

}  // namespace

ParseResult parse_command_line(const std::vector<std::string>& arguments,
                               const process::EnvLookup& env, bool unstable_features_built_in) {
  Occurrences found;
  if (auto error = read_grammar(arguments, found))
    return CommandLineError{std::move(*error)};
  return validate(arguments, found, env, unstable_features_built_in);
}

std::uint64_t default_concurrency(const process::EnvLookup& env) {
  if (auto value = env("TEST_THREADS")) {
    auto parsed = process::parse_u64(*value);
    // Zero is refused along with text that does not parse. The return below relies on
    // raise_failure not returning, because parsed.value may be empty here.
    if (!parsed.value || *parsed.value == 0) {
      report::failure::raise_failure(
          "TEST_THREADS is `" + *value + "`, should be a positive integer.",
          {__FILE__, __LINE__, 1});
    }
    return *parsed.value;
  }
  return process::available_processors().value_or(1);
}

}  // namespace runner::settings
