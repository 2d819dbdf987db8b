// Writing bytes to a file descriptor completely: short writes are continued, interrupted ones
// resumed, and a descriptor in non-blocking mode is waited on until it accepts more.
#pragma once

#include <string_view>

#include "runner/data/io_error.h"

namespace report::format {

runner::data::IoStatus write_all(int fd, std::string_view bytes);

// Waits until the descriptor accepts more bytes; after EAGAIN from a non-blocking descriptor.
runner::data::IoStatus wait_until_writable(int fd);

}  // namespace report::format
