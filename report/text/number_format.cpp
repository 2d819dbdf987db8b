#include "report/text/number_format.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <limits>

namespace report::text {

std::string shortest_decimal(double value) {
  // Fixed notation without a precision is the shortest round-trip form; the largest double
  // needs 309 digits and the smallest subnormal 327 characters.
  std::array<char, 400> buffer;
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  return std::string(buffer.data(), result.ptr);
}

std::string format_seconds(double seconds, int decimals) {
  char buffer[64];
  const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, seconds);
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::uint64_t truncate_to_u64(double value) {
  if (!(value > 0))
    return 0;
  // 2^64, exactly representable; every double below it converts without overflow.
  constexpr double limit = 18446744073709551616.0;
  if (value >= limit)
    return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(value);
}

}  // namespace report::text
