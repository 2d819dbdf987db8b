/*
 * Starts a program with chosen descriptors, arguments and environment, and gathers its output and
 * the way it ended. The descriptor set-up is recorded as file actions that posix_spawn carries out
 * in the child; the parent then closes its write ends, polls the read ends until each reports its
 * end or the time runs out, and reaps the child last. The helpers around it supply a small fixed
 * environment, read files and mask run times so that outputs can be compared.
 */
#include "tests/support/spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace {

// For calls that return the error number itself rather than setting errno.
void check(int rc, const char* what) {
  if (rc != 0)
    throw std::runtime_error(std::string(what) + ": " + std::strerror(rc));
}

}  // namespace

SpawnResult spawn(const std::string& program, const SpawnOptions& options) {
  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  check(posix_spawn_file_actions_init(&actions), "file actions");
  // Records what the child does with one standard descriptor. For a pipe it also fills fds; the
  // other modes leave both entries at -1, which later code takes as nothing to read or close.
  auto plan = [&](Descriptor mode, int target, int(&fds)[2]) {
    switch (mode) {
      case Descriptor::Pipe:
      case Descriptor::BrokenPipe:
      case Descriptor::NonBlockingPipe:
        // Close-on-exec keeps the original pipe descriptors out of the program; the copy that dup2
        // makes on the target lacks the flag and survives.
        if (pipe2(fds, O_CLOEXEC) != 0)
          throw std::runtime_error("pipe");
        // The flag belongs to the pipe's open file, so the child's copy shares it.
        if (mode == Descriptor::NonBlockingPipe && fcntl(fds[1], F_SETFL, O_NONBLOCK) != 0)
          throw std::runtime_error("fcntl");
        posix_spawn_file_actions_adddup2(&actions, fds[1], target);
        // With the only read end closed before the child starts, its writes find no reader. The -1
        // keeps this pipe out of the polling below.
        if (mode == Descriptor::BrokenPipe) {
          close(fds[0]);
          fds[0] = -1;
        }
        break;
      case Descriptor::Closed:
        posix_spawn_file_actions_addclose(&actions, target);
        break;
      case Descriptor::DevFull:
        // Opening this device succeeds, but writes to it fail with ENOSPC, as on a full disk.
        posix_spawn_file_actions_addopen(&actions, target, "/dev/full", O_WRONLY, 0);
        break;
    }
  };
  plan(options.stdout_mode, 1, out_pipe);
  plan(options.stderr_mode, 2, err_pipe);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

  std::vector<std::string> argv_text{options.argv0.value_or(program)};
  argv_text.insert(argv_text.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (auto& a : argv_text)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text;
  for (const auto& [k, v] : options.env)
    env_text.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& e : env_text)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held a write end, the read end would never report end of file and the loop
  // below would last until the deadline.
  for (int* fds : {out_pipe, err_pipe}) {
    if (fds[1] >= 0)
      close(fds[1]);
  }
  check(rc, "posix_spawn");

  SpawnResult result;
  std::vector<std::pair<int, std::string*>> open_fds;
  if (out_pipe[0] >= 0)
    open_fds.emplace_back(out_pipe[0], &result.out);
  if (err_pipe[0] >= 0)
    open_fds.emplace_back(err_pipe[0], &result.err);
  // The delay passes before the deadline is set, so it does not use up the timeout. Meanwhile a
  // child that fills the pipe blocks, or gets EAGAIN on a non-blocking one.
  if (options.slow_reader_ms > 0)
    usleep(static_cast<useconds_t>(options.slow_reader_ms) * 1000);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  while (!open_fds.empty()) {
    std::vector<pollfd> polls;
    for (auto& [fd, sink] : open_fds)
      polls.push_back({fd, POLLIN, 0});
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      // The child is still reaped below, and unless it had already ended, the result carries
      // SIGKILL as its signal.
      kill(pid, SIGKILL);
      break;
    }
    if (poll(polls.data(), polls.size(), static_cast<int>(left.count())) < 0)
      continue;
    // Going backwards keeps polls and open_fds aligned while entries are erased: if both streams
    // end in one round, erasing index 1 leaves index 0 in place.
    for (std::size_t i = polls.size(); i-- > 0;) {
      if (polls[i].revents == 0)
        continue;
      char buffer[65536];
      ssize_t n = read(polls[i].fd, buffer, sizeof buffer);
      // Data is taken before a hang-up counts: what is left in the pipe comes out first, and only
      // a read of zero or an error drops the stream.
      if (n > 0) {
        open_fds[i].second->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(polls[i].fd);
        open_fds.erase(open_fds.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  // Only a timeout leaves anything open here.
  for (auto& [fd, sink] : open_fds)
    close(fd);
  int status = 0;
  rusage usage{};
  // wait4 rather than waitpid, because it also gives the resource usage of this one child.
  wait4(pid, &status, 0, &usage);
  result.peak_rss_kib = usage.ru_maxrss;
  if (WIFEXITED(status))
    result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status))
    result.signal = WTERMSIG(status);
  return result;
}

SpawnResult run(const std::string& program, std::vector<std::string> args,
                const std::map<std::string, std::string>& extra) {
  SpawnOptions options;
  options.args = std::move(args);
  options.env = clean_env();
  // Applied after the clean environment, so extra can replace PATH or HOME.
  for (const auto& [name, value] : extra)
    options.env[name] = value;
  return spawn(program, options);
}

std::map<std::string, std::string> clean_env() {
  std::map<std::string, std::string> env;
  // An unset variable is left out rather than passed on as empty.
  if (const char* path = std::getenv("PATH"))
    env["PATH"] = path;
  if (const char* home = std::getenv("HOME"))
    env["HOME"] = home;
  return env;
}

// For example, "finished in 0.03s" becomes "finished in X.XXs" and " <0.012s>" becomes "
// <X.XXXs>". Times with another number of decimals stay as they are.
std::string normalize_times(std::string text) {
  static const std::regex summary("finished in [0-9]+\\.[0-9]{2}s");
  static const std::regex result(" <[0-9]+\\.[0-9]{3}s>");
  text = std::regex_replace(text, summary, "finished in X.XXs");
  return std::regex_replace(text, result, " <X.XXXs>");
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace testsupport
