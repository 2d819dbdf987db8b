#include "report/format/console_output.h"

#include <cerrno>
#include <cstdio>

namespace report::format {

namespace {

runner::IoError last_stdout_error() {
  int code = errno != 0 ? errno : EIO;
  std::clearerr(stdout);
  return runner::IoError::os(code);
}

}  // namespace

ConsoleOutput::ConsoleOutput(bool hold_lock, std::optional<terminal::ColorTerminal> terminal)
    : holds_lock_(hold_lock), terminal_(std::move(terminal)) {
  if (holds_lock_)
    flockfile(stdout);
}

ConsoleOutput::ConsoleOutput(ConsoleOutput&& other) noexcept
    : holds_lock_(std::exchange(other.holds_lock_, false)), terminal_(std::move(other.terminal_)) {}

ConsoleOutput::~ConsoleOutput() {
  if (holds_lock_)
    funlockfile(stdout);
}

runner::IoStatus ConsoleOutput::write(std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    return last_stdout_error();
  }
  return std::nullopt;
}

runner::IoStatus ConsoleOutput::flush() {
  errno = 0;
  if (std::fflush(stdout) != 0)
    return last_stdout_error();
  return std::nullopt;
}

runner::IoResult<bool> ConsoleOutput::send(runner::IoResult<std::optional<std::string>> sequence) {
  if (!sequence.ok())
    return sequence.error();
  if (!sequence.value())
    return false;
  if (auto error = write(*sequence.value()))
    return *error;
  return true;
}

runner::IoResult<bool> ConsoleOutput::set_foreground(Color color) {
  if (!terminal_)
    return false;
  return send(terminal_->foreground_sequence(static_cast<std::uint32_t>(color)));
}

runner::IoResult<bool> ConsoleOutput::reset() {
  if (!terminal_)
    return false;
  return send(terminal_->reset_sequence());
}

}  // namespace report::format
