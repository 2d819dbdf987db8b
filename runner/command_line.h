// Turning the process arguments and a few environment variables into the options of a run.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "runner/run_options.h"

namespace runner {

struct HelpShown {};
struct CommandLineError {
  std::string message;
};
using ParseResult = std::variant<HelpShown, CommandLineError, RunOptions>;

// Arguments start with argument 0. The help request prints the help text to standard output.
ParseResult parse_command_line(const std::vector<std::string>& arguments);

// The number of test threads of a run without --test-threads: TEST_THREADS, else the
// processors available to the process, else 1. An invalid TEST_THREADS raises a failure.
std::uint64_t default_concurrency();

}  // namespace runner
