// Parsing the numbers of the command line and the environment: an optional "+" and decimal
// digits, nothing else.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace runner::process {

struct ParsedU64 {
  std::optional<std::uint64_t> value;
  std::string_view error;  // the parse error text when there is no value
};

ParsedU64 parse_u64(std::string_view text);

}  // namespace runner::process
