#include "report/format/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "report/format/fd_write.h"

namespace report::format {

runner::data::IoResult<LogFile> LogFile::create(const std::string& path) {
  // Opening a FIFO for writing waits for a reader; without blocking the open fails at once
  // (ENXIO), so a log path that names one without a reader is an error, never a hang. The
  // writes themselves block as usual.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0)
    return runner::data::IoError::os(errno);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    const int error = errno;
    ::close(fd);
    return runner::data::IoError::os(error);
  }
  return LogFile(fd);
}

LogFile& LogFile::operator=(LogFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

LogFile::~LogFile() {
  if (fd_ >= 0)
    ::close(fd_);
}

runner::data::IoStatus LogFile::write(std::string_view bytes) {
  return write_all(fd_, bytes);
}

runner::data::IoStatus touch_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0)
    return runner::data::IoError::os(errno);
  ::close(fd);
  return std::nullopt;
}

}  // namespace report::format
