// Where every console writer writes: standard output, plain or with terminal colours.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "report/format/log_file.h"
#include "report/terminal/color_terminal.h"
#include "runner/data/io_error.h"

namespace report::format {

// Colour numbers of the standard palette.
enum class Color : std::uint32_t { Red = 1, Green = 2, Yellow = 3, Cyan = 6 };

// Standard output, written to descriptor 1 (or the run's own copy of it) under C stdio's stream
// lock, which orders the writers' output with the output of tests that run uncaptured (flushed
// first). Writes collect
// in a buffer that goes out at flush(), or when it grows large, in one system call: the run
// loop flushes before it starts a test and before it waits, so what stands on the screen is
// never behind what a running test sees. A listing holds the lock from creation to
// destruction; a run takes it per flush. The terminal form adds the colour sequences of the
// terminal that TERM names; the plain form never sends any.
class ConsoleOutput {
 public:
  // A listing is never coloured, so it reads no terminal description.
  static ConsoleOutput for_listing() { return ConsoleOutput(true, std::nullopt); }
  // The terminal description is read only for a run that may use colour. `fd` is standard
  // output or a copy of it.
  static ConsoleOutput for_run(bool may_use_color = true, int fd = 1) {
    ConsoleOutput output(false, may_use_color ? terminal::ColorTerminal::open() : std::nullopt);
    output.fd_ = fd;
    return output;
  }
  // A report file instead of standard output (created or truncated), never coloured.
  static runner::data::IoResult<ConsoleOutput> for_file(const std::string& path);

  ConsoleOutput(ConsoleOutput&& other) noexcept;
  ConsoleOutput& operator=(ConsoleOutput&&) = delete;
  ConsoleOutput(const ConsoleOutput&) = delete;
  ~ConsoleOutput();

  // Errors of the descriptor show at the flush that writes the bytes out.
  runner::data::IoStatus write(std::string_view bytes);
  // Writes out what is buffered.
  runner::data::IoStatus flush();

  // Whether colour sequences can be sent at all.
  bool is_terminal() const { return terminal_.has_value(); }
  // False when nothing was sent.
  runner::data::IoResult<bool> set_foreground(Color color);
  runner::data::IoResult<bool> reset();

 private:
  ConsoleOutput(bool hold_lock, std::optional<terminal::ColorTerminal> terminal);
  runner::data::IoResult<bool> send(runner::data::IoResult<std::optional<std::string>> sequence);
  // Writes the buffer, then `more`, and empties the buffer.
  runner::data::IoStatus write_out(std::string_view more);

  bool holds_lock_ = false;
  int fd_ = 1;
  std::optional<terminal::ColorTerminal> terminal_;
  std::optional<LogFile> file_;  // set for a report file
  std::string pending_;
};

}  // namespace report::format
