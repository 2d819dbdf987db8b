// Number texts of the machine-readable formats.
#pragma once

#include <cstdint>
#include <string>

namespace report::text {

// The shortest decimal text that reads back as the same double, in plain notation without
// exponent; a whole number has no decimal point (2 gives "2", 0.000123 gives "0.000123").
std::string shortest_decimal(double value);

// Seconds with a fixed number of decimals, rounded to nearest: 0.013 for 13 ms at three.
std::string format_seconds(double seconds, int decimals);

// Truncates toward zero into the unsigned 64-bit range: not-a-number and negative values give 0,
// values beyond the range give the largest value.
std::uint64_t truncate_to_u64(double value);

}  // namespace report::text
