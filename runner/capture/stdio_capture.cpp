#include "runner/capture/stdio_capture.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "runner/capture/output_capture.h"

// The C library's own fflush under its other name.
extern "C" int _IO_fflush(std::FILE* stream);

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

// The cookie is the descriptor. A write the descriptor refuses gives the bytes written so far
// with errno set, which the stream turns into its error state, as a write of its own would.
ssize_t write_dispatched(void* cookie, const char* data, std::size_t size) {
  if (write_into_capture({data, size}))
    return static_cast<ssize_t>(size);
  int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(cookie));
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

std::FILE* dispatching_stream(int fd) {
  cookie_io_functions_t functions{};
  functions.write = &write_dispatched;
  std::FILE* stream =
      fopencookie(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)), "w", functions);
  if (stream != nullptr)
    std::setvbuf(stream, nullptr, _IONBF, 0);
  return stream;
}

}  // namespace

void route_c_stdio() {
  std::fflush(stdout);
  std::fflush(stderr);
  // Never closed: a thread may hold either stream while the process ends. Without memory for
  // them, C stdio stays uncaptured.
  if (std::FILE* out = dispatching_stream(STDOUT_FILENO))
    stdout = out;
  if (std::FILE* err = dispatching_stream(STDERR_FILENO))
    stderr = err;
}

}  // namespace runner::capture
