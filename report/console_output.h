// Where every console writer writes: standard output, plain or with terminal colours.
#pragma once

#include <cstdint>
#include <string_view>

#include "runner/io_error.h"

namespace report {

// Colour numbers of the standard palette.
enum class Color : std::uint32_t { Red = 1, Green = 2, Yellow = 3, Cyan = 6 };

// Standard output through C stdio, whose stream lock orders the writers' output with the
// output of tests that run uncaptured. A listing holds the lock from creation to destruction;
// a run takes it per write.
class ConsoleOutput {
 public:
  static ConsoleOutput for_listing() { return ConsoleOutput(true); }
  static ConsoleOutput for_run() { return ConsoleOutput(false); }

  ConsoleOutput(ConsoleOutput&& other) noexcept;
  ConsoleOutput& operator=(ConsoleOutput&&) = delete;
  ConsoleOutput(const ConsoleOutput&) = delete;
  ~ConsoleOutput();

  runner::IoStatus write(std::string_view bytes);
  runner::IoStatus flush();

  // Whether colour sequences can be sent at all.
  bool is_terminal() const { return false; }
  runner::IoResult<bool> set_foreground(Color color);
  runner::IoResult<bool> reset();

 private:
  explicit ConsoleOutput(bool hold_lock);
  bool holds_lock_ = false;
};

}  // namespace report
