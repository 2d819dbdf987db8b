#include "report/format/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace report::format {

runner::IoResult<LogFile> LogFile::create(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0)
    return runner::IoError::os(errno);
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

runner::IoStatus LogFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return runner::IoError::os(errno);
    }
    if (n == 0)
      return runner::IoError::custom("WriteZero", "failed to write whole buffer");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

}  // namespace report::format
