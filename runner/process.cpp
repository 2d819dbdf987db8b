// Start-up runs from the ELF initialiser array, before any constructor of the program: the
// standard descriptors are made valid, SIGPIPE is ignored so that writes into a closed pipe
// fail with an error the writers report, stack overflows and std::terminate get their reports,
// and the main thread gets its name.
#include "runner/process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "report/failure/failure.h"
#include "report/failure/raw_stderr.h"
#include "runner/fatal_signals.h"

namespace runner {

namespace {

constexpr std::string_view main_thread_name = "main";

int saved_argc = 0;
char** saved_argv = nullptr;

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
  reopen_closed_descriptors();
  if (signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
    report::failure::abort_with("fatal runtime error: failed to ignore SIGPIPE\n");
  }
  if (!install_stack_overflow_detection(main_thread_name))
    report::failure::abort_with("fatal runtime error: initialization or cleanup bug\n");
  install_terminate_handler();
  // Line-buffered even into a pipe, so every line reaches a consumer when it is complete.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  report::failure::set_current_thread_name(std::string(main_thread_name));
}

// Priority 101 runs before every constructor of default priority.
[[gnu::used, gnu::section(".init_array.00101")]] void (*const start_up_entry)(int, char**,
                                                                              char**) = &start_up;

}  // namespace

std::vector<std::string> process_arguments() {
  std::vector<std::string> arguments;
  for (int i = 0; i < saved_argc; ++i)
    arguments.emplace_back(saved_argv[i]);
  return arguments;
}

bool stdout_is_terminal() {
  return isatty(STDOUT_FILENO) == 1;
}

}  // namespace runner
