// Process-level platform services: start-up hardening, the arguments, the terminal test, and
// the guard that keeps a run in progress from ending the process unnoticed.
#pragma once

#include <string>
#include <vector>

namespace runner::process {

// The process arguments as the system passed them, argument 0 first.
std::vector<std::string> process_arguments();

// Whether descriptor 1 is a terminal.
bool stdout_is_terminal();

// From begin_run to end_run, a process that leaves through exit, quick_exit, _exit or _Exit
// (called from the program) writes the last words of runner/process/in_flight.h and ends with
// status 101 instead of the one asked for. The runner's own exits end the run first.
void begin_run();
void end_run();

// Ends the process at once with the status, as _exit does outside a run.
[[noreturn]] void exit_now(int status);

}  // namespace runner::process
