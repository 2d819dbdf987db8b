#include "report/format/console_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "report/format/fd_write.h"

namespace report::format {

namespace {

// What C stdio still holds for standard output (from tests that print uncaptured) goes out
// before the writer's own bytes, so the order of the two stays the order of the calls.
runner::data::IoStatus flush_stdio() {
  for (;;) {
    errno = 0;
    if (std::fflush(stdout) == 0)
      return std::nullopt;
    const int code = errno != 0 ? errno : EIO;
    std::clearerr(stdout);
    if (code != EAGAIN && code != EWOULDBLOCK)
      return runner::data::IoError::os(code);
    if (auto error = wait_until_writable(STDOUT_FILENO))
      return error;
  }
}

}  // namespace

ConsoleOutput::ConsoleOutput(bool hold_lock, std::optional<terminal::ColorTerminal> terminal)
    : holds_lock_(hold_lock), terminal_(std::move(terminal)) {
  if (holds_lock_)
    flockfile(stdout);
}

ConsoleOutput::ConsoleOutput(ConsoleOutput&& other) noexcept
    : holds_lock_(std::exchange(other.holds_lock_, false)),
      fd_(other.fd_),
      terminal_(std::move(other.terminal_)),
      file_(std::move(other.file_)),
      pending_(std::move(other.pending_)) {}

runner::data::IoResult<ConsoleOutput> ConsoleOutput::for_file(const std::string& path) {
  auto created = LogFile::create(path);
  if (!created.ok())
    return created.error();
  ConsoleOutput output(false, std::nullopt);
  output.file_.emplace(std::move(created.value()));
  return output;
}

// Whatever a writer left unflushed still goes out; errors have no one left to hear them.
ConsoleOutput::~ConsoleOutput() {
  if (!pending_.empty())
    flush();
  if (holds_lock_)
    funlockfile(stdout);
}

namespace {

// Above this the buffer goes out at once: large sections are written piece by piece.
constexpr std::size_t flush_size = 64 * 1024;

}  // namespace

runner::data::IoStatus ConsoleOutput::write(std::string_view bytes) {
  if (pending_.size() + bytes.size() < flush_size) {
    pending_.append(bytes);
    return std::nullopt;
  }
  return write_out(bytes);
}

runner::data::IoStatus ConsoleOutput::flush() {
  return write_out({});
}

// Written to the descriptor at once, under the stream's lock: every flush reaches the reader in
// one go where the system allows, and a descriptor in non-blocking mode is waited on. Bytes
// that found an error are dropped, as a failed write would have dropped them.
runner::data::IoStatus ConsoleOutput::write_out(std::string_view more) {
  runner::data::IoStatus status;
  if (file_) {
    if (!pending_.empty())
      status = file_->write(pending_);
    if (!status && !more.empty())
      status = file_->write(more);
  } else {
    flockfile(stdout);
    status = flush_stdio();
    if (!status && !pending_.empty())
      status = write_all(fd_, pending_);
    if (!status && !more.empty())
      status = write_all(fd_, more);
    funlockfile(stdout);
  }
  pending_.clear();
  return status;
}

runner::data::IoResult<bool> ConsoleOutput::send(
    runner::data::IoResult<std::optional<std::string>> sequence) {
  if (!sequence.ok())
    return sequence.error();
  if (!sequence.value())
    return false;
  if (auto error = write(*sequence.value()))
    return *error;
  return true;
}

runner::data::IoResult<bool> ConsoleOutput::set_foreground(Color color) {
  if (!terminal_)
    return false;
  return send(terminal_->foreground_sequence(static_cast<std::uint32_t>(color)));
}

runner::data::IoResult<bool> ConsoleOutput::reset() {
  if (!terminal_)
    return false;
  return send(terminal_->reset_sequence());
}

}  // namespace report::format
