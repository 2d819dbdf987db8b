// The plain-text log of --logfile: one line per listed or finished test.
#pragma once

#include <string>
#include <string_view>

#include "runner/data/io_error.h"

namespace report::format {

class LogFile {
 public:
  // Creates or truncates the file (mode 0666 before the umask).
  static runner::data::IoResult<LogFile> create(const std::string& path);

  LogFile(LogFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  LogFile& operator=(LogFile&& other) noexcept;
  LogFile(const LogFile&) = delete;
  ~LogFile();

  // Writes all bytes, retrying short writes and interrupted calls.
  runner::data::IoStatus write(std::string_view bytes);

 private:
  explicit LogFile(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// Creates the file when it does not exist, leaving it as it is otherwise.
runner::data::IoStatus touch_file(const std::string& path);

}  // namespace report::format
