// Writing to standard error on the way to an abort: straight to the descriptor, without locks or
// allocation, so that it is safe in a signal handler and when another thread holds the stream
// locks for good.
#pragma once

#include <string_view>

namespace report::failure {

// Writes all of the text unless the descriptor refuses it; interrupted writes are resumed.
void write_stderr_raw(std::string_view text);

// Writes the line and aborts the process.
[[noreturn]] void abort_with(std::string_view line);

}  // namespace report::failure
