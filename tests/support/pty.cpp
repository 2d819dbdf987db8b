/*
 * Runs a program on a new pseudo-terminal and collects what it writes until the terminal has no
 * writer left or the time runs out. The parent prepares the arguments, the environment and the
 * terminal settings before the fork, so the child has only system calls to make before exec. The
 * parent then drops its slave descriptor, reads the master, and reaps the child last to learn how
 * it ended.
 */
#include "tests/support/pty.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Between fork and exec only async-signal-safe calls: the test process has other threads.
[[noreturn]] void exec_on_slave(int master, int slave, const char* program, char* const argv[],
                                char* const envp[]) {
  close(master);
  // Only a session leader without a terminal can take one as its controlling terminal, so setsid
  // comes first.
  if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) < 0) {
    _exit(127);
  }
  for (int fd = 0; fd < 3; ++fd) {
    if (dup2(slave, fd) < 0) {
      _exit(127);
    }
  }
  // A slave already numbered 0 to 2 is itself a standard descriptor and must stay open.
  if (slave > 2) {
    close(slave);
  }
  execve(program, argv, envp);
  _exit(127);
}

// Closes the descriptor when the run ends, also by an exception.
class OwnedFd {
 public:
  OwnedFd() = default;
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() { reset(); }

  int* out() { return &fd_; }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) {
      close(fd_);
    }
    // Makes a later reset, such as the destructor's, do nothing.
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace

TerminalResult spawn_on_terminal(const std::string& program, const TerminalOptions& options) {
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), options.args.begin(), options.args.end());
  // The pointers aim into argv_text, which must be complete by now: growing it later could move
  // the strings.
  std::vector<char*> argv;
  for (std::string& arg : argv_text) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  std::vector<std::string> env_text;
  for (const auto& [name, value] : options.env) {
    env_text.push_back(name + "=" + value);
  }
  std::vector<char*> envp;
  for (std::string& entry : env_text) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);

  OwnedFd master;
  OwnedFd slave;
  if (openpty(master.out(), slave.out(), nullptr, nullptr, nullptr) != 0) {
    fail("openpty");
  }
  termios settings{};
  if (tcgetattr(slave.get(), &settings) != 0) {
    fail("tcgetattr");
  }
  // Set before the fork, so it already holds for the child's first byte.
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  if (tcsetattr(slave.get(), TCSANOW, &settings) != 0) {
    fail("tcsetattr");
  }
  pid_t pid = fork();
  if (pid < 0) {
    fail("fork");
  }
  if (pid == 0) {
    exec_on_slave(master.get(), slave.get(), program.c_str(), argv.data(), envp.data());
  }
  // The master reads end of file (EIO) only once no descriptor of the slave side is open.
  slave.reset();

  TerminalResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    pollfd poll_master{master.get(), POLLIN, 0};
    // A timeout or an interrupted poll goes back to the check of the time left, which is computed
    // afresh each round.
    if (poll(&poll_master, 1, static_cast<int>(left.count())) <= 0) {
      continue;
    }
    char buffer[65536];
    ssize_t n = read(master.get(), buffer, sizeof buffer);
    if (n > 0) {
      result.out.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  master.reset();
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  }
  if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

}  // namespace testsupport
