// Turning the process arguments and a few environment variables into the options of a run.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "runner/process/environment.h"
#include "runner/settings/run_options.h"

namespace runner::settings {

// -h or --help: the driver prints help_text(program) and ends successfully.
struct HelpRequested {
  std::string program;  // argument 0
};
// A refused command line: the driver writes "error: " + message to standard error and ends
// with status 101.
struct CommandLineError {
  std::string message;
};
// An environment value that the run cannot use: the driver raises a failure with this message
// on the main thread.
struct SettingFailure {
  std::string message;
};
using ParseResult = std::variant<HelpRequested, CommandLineError, SettingFailure, RunOptions>;

// Arguments start with argument 0. Pure: reads nothing but its arguments and `env`, prints
// nothing, raises nothing; what a result does to the process is the driver's business. The
// first problem in the order of the checks wins, whichever kind it is. A program built with
// unstable features accepts -Z without UNSTABLE_BOOTSTRAP.
ParseResult parse_command_line(const std::vector<std::string>& arguments,
                               const process::EnvLookup& env,
                               bool unstable_features_built_in = false);

// The number of test threads of a run without --test-threads: TEST_THREADS, else the
// processors available to the process, else 1. An invalid TEST_THREADS raises a failure.
std::uint64_t default_concurrency(const process::EnvLookup& env = process::env_var);

}  // namespace runner::settings
