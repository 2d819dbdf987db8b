#include "report/text/number_format.h"

#include <array>
#include <charconv>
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
  // to_chars ignores the locale, which a test may have changed: the decimal point stays a point.
  std::array<char, 400> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds,
                                    std::chars_format::fixed, decimals);
  return std::string(buffer.data(), result.ptr);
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
