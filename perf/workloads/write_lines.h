// Output the way a chatty test writes it: many short lines through a stream with `<<`.
#pragma once

#include <cstddef>
#include <iomanip>
#include <ostream>
#include <string>

namespace perf {

// One line is 100 bytes: "line ", a six-wide number, a blank, 87 bytes of text and '\n'.
constexpr std::size_t line_bytes = 100;

inline void write_lines(std::ostream& out, std::size_t lines) {
  const std::string text(87, 'x');
  for (std::size_t i = 0; i < lines; ++i)
    out << "line " << std::setw(6) << i % 1'000'000 << ' ' << text << '\n';
}

}  // namespace perf
