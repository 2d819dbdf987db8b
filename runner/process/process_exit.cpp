// Start-up runs from the ELF initialiser array, before any constructor of the program: the
// standard descriptors are made valid, SIGPIPE is ignored so that writes into a closed pipe
// fail with an error the writers report, fatal signals and std::terminate get their reports,
// and the main thread gets its name.
//
// This file also defines _exit and _Exit for the program: the executable's definitions take
// precedence over the C library's for the calls the program makes, and forward to the next
// definition (the C library's or a sanitizer's) unless a run is in progress. Calls from within
// shared libraries, and the C library's own exit paths, bind to the library's definitions and
// are not seen here; exit and quick_exit are caught by their handlers instead.
#include "runner/process/process_exit.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "report/failure/failure.h"
#include "report/failure/raw_stderr.h"
#include "runner/process/fatal_signals.h"
#include "runner/process/in_flight.h"

namespace runner::process {

namespace {

constexpr std::string_view main_thread_name = "main";

int saved_argc = 0;
char** saved_argv = nullptr;

using ExitFunction = void (*)(int);
// Resolved at start-up: an exit path must not look symbols up, it may run in a forked child.
ExitFunction next_exit = nullptr;

// The process whose run is in progress, 0 when none is: a child forked by a test shares the
// memory but is not the runner.
std::atomic<pid_t> run_process{0};

std::atomic<std::size_t> live_test_threads{0};

// "exit(0)" and the like, without allocating.
struct CallText {
  char text[32];
  std::size_t size;
};

CallText call_text(std::string_view function, int status) {
  CallText call{};
  char* at = call.text;
  for (char c : function)
    *at++ = c;
  *at++ = '(';
  at = std::to_chars(at, call.text + sizeof call.text - 1, status).ptr;
  *at++ = ')';
  call.size = static_cast<std::size_t>(at - call.text);
  return call;
}

[[noreturn]] void leave_with_status(std::string_view function, int status) {
  CallText call = call_text(function, status);
  leave_during_run(std::string_view(call.text, call.size));
}

void on_exit_during_run(int status, void*) {
  if (run_in_progress())
    leave_with_status("exit", status);
}

void on_quick_exit_during_run() {
  if (run_in_progress())
    leave_during_run("quick_exit");
}

void reopen_closed_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1)
      continue;
    if (errno != EBADF)
      std::abort();
    int opened = ::open("/dev/null", O_RDWR);
    if (opened != fd)
      std::abort();
  }
}

void start_up(int argc, char** argv, char**) {
  saved_argc = argc;
  saved_argv = argv;
  next_exit = reinterpret_cast<ExitFunction>(dlsym(RTLD_NEXT, "_exit"));
  resolve_exec_family();
  reopen_closed_descriptors();
  if (signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
    report::failure::abort_with("fatal runtime error: failed to ignore SIGPIPE\n");
  }
  if (!install_fatal_signal_handlers(main_thread_name))
    report::failure::abort_with("fatal runtime error: initialization or cleanup bug\n");
  install_terminate_handler();
  // Line-buffered even into a pipe, so every line reaches a consumer when it is complete.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  report::failure::set_current_thread_name(main_thread_name);
}

// Priority 101 runs before every constructor of default priority.
[[gnu::used, gnu::section(".init_array.00101")]] void (*const start_up_entry)(int, char**,
                                                                              char**) = &start_up;

}  // namespace

std::vector<std::string> process_arguments() {
  std::vector<std::string> arguments;
  // A front end's InitGoogleTest-like start removes what it read from argv and ends the rest
  // with a null entry.
  for (int i = 0; i < saved_argc && saved_argv[i] != nullptr; ++i)
    arguments.emplace_back(saved_argv[i]);
  return arguments;
}

bool stdout_is_terminal() {
  return isatty(STDOUT_FILENO) == 1;
}

void begin_run() {
  // Handlers run in the reverse order of their registration, so these come before the
  // destructors of everything the program built before the run.
  static const bool registered = [] {
    on_exit(&on_exit_during_run, nullptr);
    at_quick_exit(&on_quick_exit_during_run);
    return true;
  }();
  static_cast<void>(registered);
  run_process.store(getpid(), std::memory_order_relaxed);
}

void end_run() {
  run_process.store(0, std::memory_order_relaxed);
}

bool run_in_progress() {
  pid_t pid = run_process.load(std::memory_order_relaxed);
  return pid != 0 && pid == getpid();
}

bool in_forked_child() {
  pid_t pid = run_process.load(std::memory_order_relaxed);
  return pid != 0 && pid != getpid();
}

void leave_during_run(std::string_view call) {
  switch (take_last_words_turn(0)) {
    case LastWordsTurn::Mine:
      write_exit_last_words(&report::failure::write_stderr_raw, call);
      break;
    case LastWordsTurn::TakenHere:
      break;
    case LastWordsTurn::TakenElsewhere:
      // The thread writing the last words ends the process.
      for (;;)
        pause();
  }
  exit_now(101);
}

TestThreadMark::TestThreadMark() noexcept {
  live_test_threads.fetch_add(1, std::memory_order_relaxed);
}

TestThreadMark::TestThreadMark(const TestThreadMark&) noexcept {
  live_test_threads.fetch_add(1, std::memory_order_relaxed);
}

// Released, so that whoever sees the count drop sees everything the test's thread did before.
TestThreadMark::~TestThreadMark() {
  live_test_threads.fetch_sub(1, std::memory_order_release);
}

bool test_threads_live() {
  return live_test_threads.load(std::memory_order_acquire) != 0;
}

void exit_now(int status) {
  if (next_exit != nullptr)
    next_exit(status);
  // A fully static program has no other _exit; this is what the C library's does.
  syscall(SYS_exit_group, status);
  __builtin_unreachable();
}

void end_out_of_memory() {
  report::failure::write_stderr_raw("error: the run ran out of memory\n");
  std::fflush(stdout);
  end_run();
  exit_now(101);
}

}  // namespace runner::process

extern "C" void _exit(int status) {
  if (runner::process::run_in_progress())
    runner::process::leave_with_status("_exit", status);
  runner::process::exit_now(status);
}

extern "C" void _Exit(int status) noexcept {
  if (runner::process::run_in_progress())
    runner::process::leave_with_status("_Exit", status);
  runner::process::exit_now(status);
}
