// Death tests run their statement in the test program started again for that one test (a new
// process from exec, not a fork): the runner's process has threads of its own and of other
// tests, whose locks a forked child would inherit held, and the new process starts with none.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "report/failure/check.h"
#include "report/failure/regex_compile.h"
#include "report/failure/render_debug.h"
#include "runner/death_test.h"
#include "runner/process/environment.h"
#include "runner/process/in_flight.h"
#include "runner/process/number_parse.h"
#include "runner/process/process_exit.h"

extern char** environ;

namespace runner::detail {

namespace {

// Which assertion the process was started for: the death assertions a test reaches are numbered
// from 0 on its thread, in the order it reaches them, which is the same in both processes.
constexpr const char* which_variable = "TESTRUNNER_DEATH_TEST";
// The descriptor on which that process says that the statement returned or threw.
constexpr int verdict_descriptor = 3;
constexpr char returned_mark = 'r';
constexpr char threw_mark = 't';

// The variables of a run that writes files, or runs a share of the tests: the new process
// runs one test and writes nothing but its own standard streams.
constexpr std::string_view left_out[] = {
    "XML_OUTPUT_FILE=",        "TEST_SHARD_INDEX=",     "TEST_TOTAL_SHARDS=",
    "TEST_SHARD_STATUS_FILE=", "TESTBRIDGE_TEST_ONLY=", "TEST_PREMATURE_EXIT_FILE=",
    "TESTRUNNER_DEATH_TEST="};

// The assertion this process runs the statement of, when it was started for one.
std::optional<std::uint64_t> assertion_to_run() {
  static const std::optional<std::uint64_t> which = []() -> std::optional<std::uint64_t> {
    auto value = process::env_var(which_variable);
    if (!value)
      return std::nullopt;
    return process::parse_u64(*value).value;
  }();
  return which;
}

thread_local std::uint64_t assertions_reached = 0;

std::string signal_text(int signal) {
  std::string text = "signal " + std::to_string(signal);
  if (const char* name = sigabbrev_np(signal))
    text += " (SIG" + std::string(name) + ")";
  return text;
}

std::string expected_text(const DeathExpectation& expectation) {
  switch (expectation.kind) {
    case DeathExpectation::Kind::Dies:
      return "an exit with a status other than 0, or a signal";
    case DeathExpectation::Kind::ExitStatus:
      return "an exit with status " + std::to_string(expectation.value);
    case DeathExpectation::Kind::Signal:
      return "killed by " + signal_text(expectation.value);
  }
  return {};
}

std::string ending_text(int status) {
  if (WIFEXITED(status))
    return "an exit with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    return "killed by " + signal_text(WTERMSIG(status));
  return "status " + std::to_string(status);
}

bool ended_as_expected(const DeathExpectation& expectation, int status) {
  switch (expectation.kind) {
    case DeathExpectation::Kind::Dies:
      return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
    case DeathExpectation::Kind::ExitStatus:
      return WIFEXITED(status) && WEXITSTATUS(status) == expectation.value;
    case DeathExpectation::Kind::Signal:
      return WIFSIGNALED(status) && WTERMSIG(status) == expectation.value;
  }
  return false;
}

// Closes the descriptor when it goes.
struct Descriptor {
  int fd = -1;
  explicit Descriptor(int value) : fd(value) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0)
      close(fd);
  }
  void reset() {
    if (fd >= 0)
      close(fd);
    fd = -1;
  }
};

// Reads both pipes to their ends, as the process writes them.
void read_both(int error_fd, int verdict_fd, std::string& error_text, std::string& verdict) {
  pollfd fds[2] = {{error_fd, POLLIN, 0}, {verdict_fd, POLLIN, 0}};
  std::string* into[2] = {&error_text, &verdict};
  int open_count = 2;
  char chunk[4096];
  while (open_count > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR)
        continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0)
        continue;
      ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        into[i]->append(chunk, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
}

struct Ended {
  int status = 0;
  std::string standard_error;
  std::string verdict;
  std::string trouble;  // why the process could not be run; empty when it ran
};

Ended run_for_assertion(std::string_view test, std::uint64_t which) {
  Ended ended;
  int error_pipe[2];
  int verdict_pipe[2];
  if (pipe2(error_pipe, O_CLOEXEC) != 0) {
    ended.trouble = std::string("pipe: ") + std::strerror(errno);
    return ended;
  }
  Descriptor error_read(error_pipe[0]), error_write(error_pipe[1]);
  if (pipe2(verdict_pipe, O_CLOEXEC) != 0) {
    ended.trouble = std::string("pipe: ") + std::strerror(errno);
    return ended;
  }
  Descriptor verdict_read(verdict_pipe[0]), verdict_write(verdict_pipe[1]);

  std::vector<std::string> arguments = process::process_arguments();
  std::string program = arguments.empty() ? std::string("test") : arguments.front();
  std::vector<std::string> argv_text = {program,          "--exact", std::string(test),
                                        "--test-threads", "1",       "--nocapture"};
  std::vector<char*> argv;
  for (std::string& argument : argv_text)
    argv.push_back(argument.data());
  argv.push_back(nullptr);

  std::vector<std::string> env_text;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view variable(*entry);
    bool keep = true;
    for (std::string_view prefix : left_out)
      keep = keep && !variable.starts_with(prefix);
    if (keep)
      env_text.emplace_back(variable);
  }
  env_text.push_back(std::string(which_variable) + "=" + std::to_string(which));
  std::vector<char*> envp;
  for (std::string& variable : env_text)
    envp.push_back(variable.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, error_write.fd, STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, verdict_write.fd, verdict_descriptor);
  pid_t pid = 0;
  // The program itself, wherever the command line says it is.
  int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ended.trouble = std::string("cannot start the test program again: ") + std::strerror(spawned);
    return ended;
  }
  error_write.reset();
  verdict_write.reset();
  read_both(error_read.fd, verdict_read.fd, ended.standard_error, ended.verdict);
  while (waitpid(pid, &ended.status, 0) < 0 && errno == EINTR) {
  }
  return ended;
}

[[noreturn]] void say_and_leave(char mark) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  ssize_t ignored = write(verdict_descriptor, &mark, 1);
  static_cast<void>(ignored);
  _exit(1);
}

}  // namespace

DeathTest::DeathTest(DeathExpectation expectation, std::string_view pattern)
    : expectation_(expectation), pattern_(pattern) {
  number_ = assertions_reached++;
  if (auto which = assertion_to_run()) {
    runs_statement_ = *which == number_;
    passed_over_ = !runs_statement_;
  }
}

void DeathTest::enter_statement() const {
  // From here the process is the statement's: its exits and signals end it as they would end
  // any program.
  process::end_run();
  for (int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGTERM, SIGINT, SIGHUP})
    ::signal(signal, SIG_DFL);
}

void DeathTest::statement_returned() const {
  say_and_leave(returned_mark);
}

void DeathTest::statement_threw() const {
  say_and_leave(threw_mark);
}

std::optional<DeathFailure> DeathTest::judge(std::string_view statement) const {
  if (passed_over_)
    return std::nullopt;
  DeathFailure failure;
  failure.statement = std::string(statement);
  failure.expected = expected_text(expectation_);
  failure.pattern = report::failure::render_debug(pattern_);
  const std::string_view test = process::current_test_name();
  if (test.empty()) {
    failure.actual = "not run: death assertions run inside a test of the runner";
    return failure;
  }
  std::string error;
  const std::optional<std::regex> pattern = report::failure::compile_regex(pattern_, &error);
  if (!pattern) {
    failure.actual = "not run: the pattern is no regular expression: " + error;
    return failure;
  }
  const Ended ended = run_for_assertion(test, number_);
  failure.standard_error = report::failure::render_debug(ended.standard_error);
  if (!ended.trouble.empty()) {
    failure.actual = "not run: " + ended.trouble;
  } else if (ended.verdict.find(returned_mark) != std::string::npos) {
    failure.actual = "the statement returned";
  } else if (ended.verdict.find(threw_mark) != std::string::npos) {
    failure.actual = "the statement threw an exception";
  } else if (!ended_as_expected(expectation_, ended.status)) {
    failure.actual = ending_text(ended.status);
  } else if (!std::regex_search(ended.standard_error, *pattern)) {
    failure.actual = ending_text(ended.status) + ", but standard error does not match the pattern";
  } else {
    return std::nullopt;
  }
  return failure;
}

std::string DeathFailure::message(std::optional<std::string> note) const {
  const std::string lines = report::failure::value_lines({{"statement", statement},
                                                          {"expected", expected},
                                                          {"actual", actual},
                                                          {"pattern", pattern},
                                                          {"stderr", standard_error}});
  return report::failure::CheckFailure{"the statement ends the process", lines}.message(note);
}

}  // namespace runner::detail
