#include "runner/stdio_capture.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "runner/capture.h"

namespace runner {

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

}  // namespace runner
