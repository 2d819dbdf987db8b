/*
 * Writes with bare system calls, keeping errno intact for the interrupted code.
 */
#include "report/failure/raw_stderr.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace report::failure {

void write_stderr_raw(std::string_view text) {
  // errno belongs to the code a signal interrupted.
  const int saved_errno = errno;
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    // Writes may be partial: if 4 of 10 bytes go out, the next round sends the other 6.
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  errno = saved_errno;
}

void abort_with(std::string_view line) {
  write_stderr_raw(line);
  std::abort();
}

}  // namespace report::failure
