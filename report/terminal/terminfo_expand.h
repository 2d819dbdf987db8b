// Expansion of terminfo parameterised strings (the %-language of terminfo capabilities).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace report::terminal {

// A parameter of a parameterised string: a number, or a text for %s.
using Param = std::variant<std::int32_t, std::string>;

// The static variables A to Z, which keep their values from one expansion to the next. The
// dynamic variables a to z start at 0 in every expansion.
struct ExpandVariables {
  std::array<std::int32_t, 26> statics{};
};

// The expanded bytes, or what is wrong with the string.
struct ExpandResult {
  bool ok = false;
  std::string bytes;  // when ok
  std::string error;  // when not ok
};

// Expands a parameterised string with up to nine parameters; missing ones are the number 0 and
// further ones are ignored. As in ncurses, numbers are 32-bit with wrapping arithmetic, division
// or remainder by 0 gives 0, and popping an empty stack gives 0 or the empty text. An operand of
// the wrong type and an unknown or unfinished % code are errors.
ExpandResult expand(std::string_view cap, std::span<const Param> params,
                    ExpandVariables& variables);

}  // namespace report::terminal
