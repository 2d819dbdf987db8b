// Fuzzes the command-line parser. The first byte chooses the environment: bit 0 makes -Z
// accepted, bit 1 gives every other variable the first argument as its value. The rest is
// split into arguments at NUL bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runner/settings/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  std::vector<std::string> arguments{"fuzz"};
  std::string current;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  arguments.push_back(current);
  // Unstable options reach the parsing of the seed and the formats only with -Z accepted; the
  // values reach the parsing of the seed and the time limits.
  const bool bootstrap = (data[0] & 1) != 0;
  const std::optional<std::string> value =
      (data[0] & 2) != 0 ? std::optional(arguments[1]) : std::nullopt;
  runner::settings::parse_command_line(
      arguments, [&](std::string_view name) -> std::optional<std::string> {
        if (name == "UNSTABLE_BOOTSTRAP")
          return bootstrap ? std::optional<std::string>("") : std::nullopt;
        return value;
      });
  return 0;
}
