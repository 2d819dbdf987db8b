// The colour sequences of a terminal described by terminfo: the bytes that the console output
// sends to set a foreground colour and to reset it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "report/terminal/terminfo.h"
#include "report/terminal/terminfo_expand.h"
#include "report/terminal/terminfo_search.h"
#include "runner/data/io_error.h"

namespace report::terminal {

// A terminal description with the number of foreground colours it can set. Produces bytes
// only; the console output writes them.
class ColorTerminal {
 public:
  // The colours are the description's "colors" when it has both "setaf" and "setab", else 0.
  explicit ColorTerminal(TerminalDescription description);

  // The terminal named by TERM in the terminfo database (or mintty's built-in description);
  // nothing when there is none, and the output then has no colours at all.
  static std::optional<ColorTerminal> open(
      const EnvLookup& env = process_environment,
      const HomeLookup& password_home = password_database_home);

  const TerminalDescription& description() const { return description_; }
  std::uint32_t colours() const { return colours_; }

  // The bytes that set the foreground colour, a bright colour (8 to 15) falling back to its
  // normal form when the terminal lacks it; nothing when the colour cannot be set. A string
  // that does not expand is an InvalidData error with the expansion's message.
  runner::data::IoResult<std::optional<std::string>> foreground_sequence(std::uint32_t colour);

  // The bytes of the first of "sgr0", "sgr" and "op" that the terminal has, expanded with all
  // parameters 0; nothing when it has none of them.
  runner::data::IoResult<std::optional<std::string>> reset_sequence();

 private:
  runner::data::IoResult<std::optional<std::string>> expand_string(const std::string& cap,
                                                                   std::span<const Param> params);

  TerminalDescription description_;
  std::uint32_t colours_ = 0;
  ExpandVariables variables_;
};

}  // namespace report::terminal
