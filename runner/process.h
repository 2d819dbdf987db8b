// Process-level platform services: start-up hardening, the arguments, the terminal test.
#pragma once

#include <string>
#include <vector>

namespace runner {

// The process arguments as the system passed them, argument 0 first.
std::vector<std::string> process_arguments();

// Whether descriptor 1 is a terminal.
bool stdout_is_terminal();

}  // namespace runner
