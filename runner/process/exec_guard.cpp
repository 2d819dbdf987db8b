// The exec family and daemon, defined for the program. During a run, a test that would replace
// the process image or leave its parent to carry on in the background ends the run as an exit
// does: the last words name it, and the status is 101 rather than whatever the new program or the
// parent's exit would give. Outside a run, and in a child that a test forked, where running
// another program is what the child is for, each forwards to the next definition (the C
// library's, or a sanitizer's).
//
// As with _exit, the executable's definitions take the calls that the program makes; the C
// library's own (system, popen, posix_spawn), and those from within other shared libraries, bind
// to the library's definitions and are not seen here.
#include <alloca.h>
#include <dlfcn.h>
#include <features.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstddef>

#include "runner/process/process_exit.h"

namespace runner::process {

namespace {

using ExecvFunction = int (*)(const char*, char* const[]);
using ExecveFunction = int (*)(const char*, char* const[], char* const[]);
using FexecveFunction = int (*)(int, char* const[], char* const[]);
using ExecveatFunction = int (*)(int, const char*, char* const[], char* const[], int);
using DaemonFunction = int (*)(int, int);

// Resolved at start-up: a forked child that execs must not look symbols up, another thread may
// have held the loader's lock at the fork.
struct NextFunctions {
  ExecvFunction execv = nullptr;
  ExecvFunction execvp = nullptr;
  ExecveFunction execve = nullptr;
  ExecveFunction execvpe = nullptr;
  FexecveFunction fexecve = nullptr;
  ExecveatFunction execveat = nullptr;
  DaemonFunction daemon = nullptr;
};

NextFunctions next;

template <class Function>
void resolve(Function& function, const char* name) {
  function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// What the next definition gives; without one, the call fails as unsupported.
template <class Function, class... Args>
int forward(Function function, Args... args) {
  if (function == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return function(args...);
}

void refuse_during_run(const char* call) {
  if (run_in_progress())
    leave_during_run(call);
}

// The number of arguments of execl and its kin, the first one included, up to the null that
// ends them. The caller makes the argument vector on its own stack: the calls may come from a
// forked child, where allocating is not safe.
std::size_t count_arguments(va_list list) {
  va_list counting;
  va_copy(counting, list);
  std::size_t count = 1;
  while (va_arg(counting, const char*) != nullptr)
    ++count;
  va_end(counting);
  return count;
}

// Calls `use` with the argument vector of execl and its kin, `first` and the arguments of `list`
// up to their null, made on this function's stack; `list` is left after that null.
template <class Use>
int with_listed_arguments(const char* first, va_list& list, Use use) {
  const std::size_t count = count_arguments(list);
  auto** argv = static_cast<char**>(alloca((count + 1) * sizeof(char*)));
  argv[0] = const_cast<char*>(first);
  for (std::size_t i = 1; i <= count; ++i)
    argv[i] = va_arg(list, char*);
  return use(argv);
}

}  // namespace

void resolve_exec_family() {
  resolve(next.execv, "execv");
  resolve(next.execvp, "execvp");
  resolve(next.execve, "execve");
  resolve(next.execvpe, "execvpe");
  resolve(next.fexecve, "fexecve");
  resolve(next.execveat, "execveat");
  resolve(next.daemon, "daemon");
}

}  // namespace runner::process

namespace process = runner::process;

extern "C" int execv(const char* path, char* const argv[]) noexcept {
  process::refuse_during_run("execv");
  return process::forward(process::next.execv, path, argv);
}

extern "C" int execvp(const char* file, char* const argv[]) noexcept {
  process::refuse_during_run("execvp");
  return process::forward(process::next.execvp, file, argv);
}

extern "C" int execve(const char* path, char* const argv[], char* const envp[]) noexcept {
  process::refuse_during_run("execve");
  return process::forward(process::next.execve, path, argv, envp);
}

extern "C" int execvpe(const char* file, char* const argv[], char* const envp[]) noexcept {
  process::refuse_during_run("execvpe");
  return process::forward(process::next.execvpe, file, argv, envp);
}

extern "C" int fexecve(int fd, char* const argv[], char* const envp[]) noexcept {
  process::refuse_during_run("fexecve");
  return process::forward(process::next.fexecve, fd, argv, envp);
}

#if __GLIBC_PREREQ(2, 34)
extern "C" int execveat(int dirfd, const char* path, char* const argv[], char* const envp[],
                        int flags) noexcept {
  process::refuse_during_run("execveat");
  return process::forward(process::next.execveat, dirfd, path, argv, envp, flags);
}
#endif

extern "C" int execl(const char* path, const char* arg, ...) noexcept {
  process::refuse_during_run("execl");
  va_list list;
  va_start(list, arg);
  const int result = process::with_listed_arguments(
      arg, list, [&](char** argv) { return process::forward(process::next.execv, path, argv); });
  va_end(list);
  return result;
}

extern "C" int execlp(const char* file, const char* arg, ...) noexcept {
  process::refuse_during_run("execlp");
  va_list list;
  va_start(list, arg);
  const int result = process::with_listed_arguments(
      arg, list, [&](char** argv) { return process::forward(process::next.execvp, file, argv); });
  va_end(list);
  return result;
}

// The environment follows the null that ends the arguments.
extern "C" int execle(const char* path, const char* arg, ...) noexcept {
  process::refuse_during_run("execle");
  va_list list;
  va_start(list, arg);
  const int result = process::with_listed_arguments(arg, list, [&](char** argv) {
    char* const* envp = va_arg(list, char* const*);
    return process::forward(process::next.execve, path, argv, envp);
  });
  va_end(list);
  return result;
}

extern "C" int daemon(int nochdir, int noclose) noexcept {
  process::refuse_during_run("daemon");
  return process::forward(process::next.daemon, nochdir, noclose);
}
