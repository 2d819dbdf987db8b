// Process-level platform services: start-up hardening, the arguments, the terminal test, and
// the guard that keeps a run in progress from ending the process unnoticed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace runner::process {

// The process arguments as the system passed them, argument 0 first.
std::vector<std::string> process_arguments();

// Whether descriptor 1 is a terminal.
bool stdout_is_terminal();

// From begin_run to end_run, a process that leaves through exit, quick_exit, _exit or _Exit, or
// that a call of the exec family or daemon would replace or leave (called from the program),
// writes the last words of runner/process/in_flight.h and ends with status 101 instead. The
// runner's own exits end the run first.
void begin_run();
void end_run();

// Whether a run is in progress in this process: not in a child that a test forked, which shares
// the memory but is not the runner.
bool run_in_progress();

// Whether this process is a child forked during the run (by a test, most likely): it leaves the
// run to its parent, and ends as a process of its own would.
bool in_forked_child();

// For the calls that end a run in progress: the last words naming `call` ("exit(0)", "execvp"),
// then the end with status 101.
[[noreturn]] void leave_during_run(std::string_view call);

// Ends the process at once with the status, as _exit does outside a run.
[[noreturn]] void exit_now(int status);

// Ends a run that memory has run out for: "error: the run ran out of memory" on standard error,
// then status 101 at once, since tests may still be running and nothing on the way may need
// memory.
[[noreturn]] void end_out_of_memory();

// For start-up: finds the C library's exec family and daemon, while looking symbols up is safe.
void resolve_exec_family();

// Marks a test whose thread may still be running, from before its thread starts until its job is
// done with: from the start of the thread until it has been joined. Each live mark counts once.
class TestThreadMark {
 public:
  TestThreadMark() noexcept;
  TestThreadMark(const TestThreadMark&) noexcept;
  TestThreadMark& operator=(const TestThreadMark&) noexcept { return *this; }
  ~TestThreadMark();
};

// Whether a test may still be running on a thread of its own: one whose thread could not be
// joined, or that the run left behind after an output error or a refused thread start.
bool test_threads_live();

}  // namespace runner::process
