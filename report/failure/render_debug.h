// The debug text of the values assertions show: texts in double quotes with escapes,
// integers in decimal.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace report::failure {

std::string render_debug(std::string_view text);
std::string render_debug_signed(long long value);
std::string render_debug_unsigned(unsigned long long value);

template <std::signed_integral T>
std::string render_debug(T value) {
  return render_debug_signed(value);
}
template <std::unsigned_integral T>
std::string render_debug(T value) {
  return render_debug_unsigned(value);
}

// 128-bit integers, which the standard integer concepts leave out in strict ISO mode.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 Uint128;

std::string render_debug(Int128 value);
std::string render_debug(Uint128 value);

}  // namespace report::failure
