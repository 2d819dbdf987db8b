// Writing bytes to a file descriptor completely: short writes are continued, interrupted ones
// resumed, and a descriptor in non-blocking mode is waited on until it accepts more.
#pragma once

#include <string_view>

#include "runner/data/io_error.h"

namespace report::format {

// Every writer of reports writes through here. Once the writes are stopped, a call waits for the
// end of the process instead of writing.
runner::data::IoStatus write_all(int fd, std::string_view bytes);

// Waits until the descriptor accepts more bytes; after EAGAIN from a non-blocking descriptor.
runner::data::IoStatus wait_until_writable(int fd);

// For a process about to die with last words of its own: stops write_all for good, so that
// nothing a writer writes follows those words or is spliced into them, and waits until the
// writes in progress on other threads are done (a few seconds at most, as one may be blocked
// on a reader that has stopped reading). Async-signal-safe.
void stop_writes();

}  // namespace report::format
