/*
 * Produces the escape bytes for setting a colour and for resetting it, from a parsed terminal
 * description. The colour count is fixed at construction; each request then looks up a capability
 * string, expands it and strips its delay marks. A missing capability gives an empty optional,
 * whereas a string that fails to expand gives an error. Uppercase terminfo variables are kept in
 * the object, so one expansion can see what an earlier one stored.
 */
#include "report/terminal/color_terminal.h"

#include <cctype>
#include <utility>

namespace report::terminal {

namespace {

std::uint32_t usable_colours(const TerminalDescription& description) {
  if (!description.strings.contains("setaf") || !description.strings.contains("setab")) {
    return 0;
  }
  auto colors = description.numbers.find("colors");
  return colors == description.numbers.end() ? 0 : colors->second;
}

// Padding marks ("$<2>", "$<5*/>") ask a terminal driver for delays; written as they are, they
// would show up as text, so they are dropped as the terminal library's output routine does.
std::string strip_padding(std::string bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '$' && i + 1 < bytes.size() && bytes[i + 1] == '<') {
      std::size_t end = i + 2;
      bool digits = false;
      while (end < bytes.size() &&
             (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == '.')) {
        digits = digits || bytes[end] != '.';
        ++end;
      }
      while (end < bytes.size() && (bytes[end] == '*' || bytes[end] == '/'))
        ++end;
      if (digits && end < bytes.size() && bytes[end] == '>') {
        i = end;
        continue;
      }
    }
    out += bytes[i];
  }
  return out;
}

}  // namespace

// description_ is declared before colours_, so it is already filled when usable_colours reads it.
ColorTerminal::ColorTerminal(TerminalDescription description)
    : description_(std::move(description)), colours_(usable_colours(description_)) {}

std::optional<ColorTerminal> ColorTerminal::open(const EnvLookup& env,
                                                 const HomeLookup& password_home) {
  std::optional<TerminalDescription> description = load_terminal_description(env, password_home);
  if (!description) {
    return std::nullopt;
  }
  return ColorTerminal(std::move(*description));
}

runner::data::IoResult<std::optional<std::string>> ColorTerminal::foreground_sequence(
    std::uint32_t colour) {
  // With 8 colours, 9 becomes 1; with 16 it stays 9. With 0 colours the reduced value is still
  // rejected below.
  if (colour >= 8 && colour <= 15 && colour >= colours_) {
    colour -= 8;
  }
  auto setaf = description_.strings.find("setaf");
  if (colour >= colours_ || setaf == description_.strings.end()) {
    return std::optional<std::string>();
  }
  const Param params[] = {static_cast<std::int32_t>(colour)};
  return expand_string(setaf->second, params);
}

runner::data::IoResult<std::optional<std::string>> ColorTerminal::reset_sequence() {
  for (const char* name : {"sgr0", "sgr", "op"}) {
    auto found = description_.strings.find(name);
    if (found != description_.strings.end()) {
      return expand_string(found->second, {});
    }
  }
  return std::optional<std::string>();
}

runner::data::IoResult<std::optional<std::string>> ColorTerminal::expand_string(
    const std::string& cap, std::span<const Param> params) {
  ExpandResult result = expand(cap, params, variables_);
  if (!result.ok) {
    return runner::data::IoError::custom("InvalidData", std::move(result.error));
  }
  return std::optional<std::string>(strip_padding(std::move(result.bytes)));
}

}  // namespace report::terminal
