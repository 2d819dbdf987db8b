// Compiled terminfo entries: the description of one terminal, read from the bytes of its file.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace report::terminal {

// The content of one compiled terminfo entry. Absent and cancelled capabilities have no entry.
struct TerminalDescription {
  std::vector<std::string> names;  // the names section split at '|'
  std::map<std::string, bool, std::less<>> booleans;
  std::map<std::string, std::uint32_t, std::less<>> numbers;
  std::map<std::string, std::string, std::less<>> strings;  // parameterised strings, as bytes
};

// A parsed entry, or why the bytes are not a usable entry.
struct TerminfoParse {
  std::optional<TerminalDescription> description;
  std::string error;  // empty when the description is set
};

// Reads a compiled entry in either number format (16-bit, magic 0x011A; 32-bit, magic 0x021E),
// with the extended capabilities that follow the standard tables. Every size and offset is
// checked against the bytes given, so any input is safe to hand over.
TerminfoParse parse_terminfo(std::span<const unsigned char> bytes);

// The standard capability names, indexed by their position in the compiled tables.
extern const std::array<std::string_view, 44> standard_boolean_names;
extern const std::array<std::string_view, 39> standard_number_names;
extern const std::array<std::string_view, 414> standard_string_names;

}  // namespace report::terminal
