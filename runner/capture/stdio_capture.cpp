// Built for the GNU C library: its cookie streams, its FILE layout and its own names for fflush.
#include "runner/capture/stdio_capture.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string_view>

#include "runner/capture/output_capture.h"

// The C library's own fflush and fclose under their other names.
extern "C" int _IO_fflush(std::FILE* stream);
extern "C" int _IO_fclose(std::FILE* stream);

// fflush of stdout or stderr (or of every stream) is a point where a thread's captured bytes must
// reach its capture, as std::flush is; C stdio tells the streams' write function nothing of it.
// So the program's fflush is this one, which hands the calling thread's bytes over and goes on
// to the C library's. Weak, and defined before any call in this file: a fully static program,
// whose C library brings its own fflush, keeps that one, and only fflush loses this meaning.
extern "C" [[gnu::weak]] int fflush(std::FILE* stream) {
  if (stream == nullptr || stream == stdout || stream == stderr)
    runner::capture::flush_thread_output();
  return _IO_fflush(stream);
}

namespace runner::capture {

namespace {

// One of the two routed streams: the descriptor it writes to when no capture takes the bytes,
// the C library's own stream that it stands in for, and what a test did to it.
struct RoutedStream {
  int fd;
  std::atomic<std::FILE*> routed{nullptr};  // ours, set once
  std::FILE* original = nullptr;            // the C library's; freopen reopens this one
  std::atomic<bool> closed{false};          // by the program's fclose, until the next test
  int saved_fd = -1;  // a copy of the descriptor from before a freopen pointed it elsewhere
};

RoutedStream routed_out{STDOUT_FILENO};
RoutedStream routed_err{STDERR_FILENO};
// Guards `saved_fd` and the change of stdout or stderr to the original stream and back.
std::mutex reopen_mutex;

RoutedStream* routed_stream(std::FILE* stream) {
  if (stream == nullptr)
    return nullptr;
  if (stream == routed_out.routed.load(std::memory_order_acquire))
    return &routed_out;
  if (stream == routed_err.routed.load(std::memory_order_acquire))
    return &routed_err;
  return nullptr;
}

// A write the descriptor refuses gives the bytes written so far with errno set, which the
// stream turns into its error state, as a write of its own would.
ssize_t write_dispatched(void* cookie, const char* data, std::size_t size) {
  const RoutedStream& self = *static_cast<const RoutedStream*>(cookie);
  if (self.closed.load(std::memory_order_relaxed)) {
    errno = EBADF;
    return -1;
  }
  if (write_into_capture({data, size}))
    return static_cast<ssize_t>(size);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(self.fd, data + done, size - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

std::FILE* dispatching_stream(RoutedStream& self) {
  cookie_io_functions_t functions{};
  functions.write = &write_dispatched;
  std::FILE* stream = fopencookie(&self, "w", functions);
  if (stream == nullptr)
    return nullptr;
  std::setvbuf(stream, nullptr, _IONBF, 0);
  // What fileno answers; the stream itself never uses it, since it writes through the cookie.
  stream->_fileno = self.fd;
  return stream;
}

std::FILE*& standard_stream(const RoutedStream& self) {
  return &self == &routed_out ? stdout : stderr;
}

template <class Function>
Function next_definition(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using Reopen = std::FILE* (*)(const char*, const char*, std::FILE*);
using Close = int (*)(std::FILE*);

// The C library's stream takes the routed one's place, and the C library reopens it as asked:
// moving descriptor 1 or 2 along when it opens a file. The test's output through it is not
// captured from then on; the next test gets the routed stream and the descriptor back.
std::FILE* reopen(Reopen next, const char* path, const char* mode, std::FILE* stream) {
  if (next == nullptr) {
    // A fully static program, whose C library's freopen did not take the place of this one.
    errno = ENOSYS;
    return nullptr;
  }
  RoutedStream* self = routed_stream(stream);
  if (self == nullptr)
    return next(path, mode, stream);
  flush_thread_output();
  std::lock_guard lock(reopen_mutex);
  if (self->saved_fd < 0)
    self->saved_fd = ::fcntl(self->fd, F_DUPFD_CLOEXEC, 3);
  standard_stream(*self) = self->original;
  return next(path, mode, self->original);
}

// The routed stream is never freed: others may hold it, the runner among them. Closed, it
// refuses further writes until the next test.
int close_routed(Close next, std::FILE* stream) {
  RoutedStream* self = routed_stream(stream);
  if (self == nullptr)
    return next != nullptr ? next(stream) : _IO_fclose(stream);
  flush_thread_output();
  const int flushed = _IO_fflush(stream);
  self->closed.store(true, std::memory_order_relaxed);
  return flushed == 0 ? 0 : EOF;
}

// The routed streams are unbuffered; glibc keeps that in a flag of the stream's own.
constexpr int unbuffered_flag = 0x0002;

void restore(RoutedStream& self) {
  std::FILE* routed = self.routed.load(std::memory_order_acquire);
  if (routed == nullptr)
    return;
  std::FILE*& standard = standard_stream(self);
  if (standard != routed) {
    std::lock_guard lock(reopen_mutex);
    if (self.saved_fd >= 0) {
      // What the test wrote to its reopened stream reaches its file before the descriptor
      // moves back.
      _IO_fflush(self.original);
      ::dup2(self.saved_fd, self.fd);
      ::close(self.saved_fd);
      self.saved_fd = -1;
    }
    // A stream the test put in its place is the test's to close.
    standard = routed;
  }
  if (self.closed.load(std::memory_order_relaxed))
    self.closed.store(false, std::memory_order_relaxed);
  flockfile(routed);
  const bool failed = ferror_unlocked(routed) != 0;
  const bool unbuffered = (routed->_flags & unbuffered_flag) != 0 && __fbufsize(routed) <= 1;
  funlockfile(routed);
  if (failed)
    std::clearerr(routed);
  if (!unbuffered)
    std::setvbuf(routed, nullptr, _IONBF, 0);
}

}  // namespace

void route_c_stdio() {
  std::fflush(stdout);
  std::fflush(stderr);
  routed_out.original = stdout;
  routed_err.original = stderr;
  // Never closed: a thread may hold either stream while the process ends. Without memory for
  // them, C stdio stays uncaptured.
  if (std::FILE* out = dispatching_stream(routed_out)) {
    routed_out.routed.store(out, std::memory_order_release);
    stdout = out;
  }
  if (std::FILE* err = dispatching_stream(routed_err)) {
    routed_err.routed.store(err, std::memory_order_release);
    stderr = err;
  }
}

void restore_c_stdio() {
  restore(routed_out);
  restore(routed_err);
}

}  // namespace runner::capture

// freopen and fclose of the program, like fflush above: for the routed streams they keep what
// C stdio promises of stdout and stderr; every other stream goes to the C library's (or a
// sanitizer's) definition.
extern "C" [[gnu::weak]] std::FILE* freopen(const char* path, const char* mode, std::FILE* stream) {
  static const auto next = runner::capture::next_definition<runner::capture::Reopen>("freopen");
  return runner::capture::reopen(next, path, mode, stream);
}

extern "C" [[gnu::weak]] std::FILE* freopen64(const char* path, const char* mode,
                                              std::FILE* stream) {
  static const auto next = runner::capture::next_definition<runner::capture::Reopen>("freopen64");
  return runner::capture::reopen(next, path, mode, stream);
}

extern "C" [[gnu::weak]] int fclose(std::FILE* stream) {
  static const auto next = runner::capture::next_definition<runner::capture::Close>("fclose");
  return runner::capture::close_routed(next, stream);
}
