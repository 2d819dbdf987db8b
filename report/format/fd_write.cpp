#include "report/format/fd_write.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace report::format {

runner::data::IoStatus wait_until_writable(int fd) {
  pollfd ready{fd, POLLOUT, 0};
  while (::poll(&ready, 1, -1) < 0) {
    if (errno != EINTR)
      return runner::data::IoError::os(errno);
  }
  return std::nullopt;
}

runner::data::IoStatus write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR)
        continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (auto error = wait_until_writable(fd))
          return error;
        continue;
      }
      return runner::data::IoError::os(errno);
    }
    if (n == 0)
      return runner::data::IoError::custom("WriteZero", "failed to write whole buffer");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

}  // namespace report::format
