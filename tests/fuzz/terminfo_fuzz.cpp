// Feeds arbitrary bytes to the terminfo reader, and to the expander both as the strings of an
// entry that reads and as a parameterised string of their own.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "report/terminal/terminfo.h"
#include "report/terminal/terminfo_expand.h"

// The same bytes are used twice: parsed as an entry whose strings are then expanded, and expanded
// directly as one string.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first four bytes, least significant first, become the leading integer parameter: bytes 01
  // 02 00 00 give 513. Shorter input leaves the upper bits zero.
  std::uint32_t first = 0;
  for (std::size_t i = 0; i < size && i < 4; ++i) {
    first |= std::uint32_t{data[i]} << (8 * i);
  }
  // Strings sit among the numbers and both ends of the 32-bit range are present, so a format can
  // meet a parameter of the wrong kind or an extreme operand.
  const report::terminal::Param params[] = {static_cast<std::int32_t>(first),
                                            std::string("text"),
                                            -1,
                                            std::numeric_limits<std::int32_t>::min(),
                                            0,
                                            std::numeric_limits<std::int32_t>::max(),
                                            255,
                                            std::string(),
                                            9};
  report::terminal::ExpandVariables variables;

  report::terminal::TerminfoParse parsed =
      report::terminal::parse_terminfo(std::span<const unsigned char>(data, size));
  if (parsed.description) {
    for (const auto& [name, value] : parsed.description->strings) {
      report::terminal::expand(value, params, variables);
    }
  }
  // This runs whether or not the bytes parsed as an entry.
  report::terminal::expand(std::string_view(reinterpret_cast<const char*>(data), size), params,
                           variables);
  return 0;
}
