#include "report/format/fd_write.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace report::format {

namespace {

// A writer announces itself in `writes_in_progress` before it looks at `stopped`, and the
// stopper sets `stopped` before it counts the writers: with both in one sequentially
// consistent order, either the writer sees the stop or the stopper sees the writer.
std::atomic<bool> stopped{false};
std::atomic<int> writes_in_progress{0};

// Initial-exec keeps every access a plain load, which a signal handler may do.
[[gnu::tls_model("initial-exec")]] thread_local bool writing = false;

// Counts one write in progress for its lifetime; a stopped process never gets past it.
class WriteInProgress {
 public:
  WriteInProgress() {
    writes_in_progress.fetch_add(1);
    if (stopped.load()) {
      writes_in_progress.fetch_sub(1);
      // The thread that stopped the writes ends the process.
      for (;;)
        pause();
    }
    writing = true;
  }
  WriteInProgress(const WriteInProgress&) = delete;
  WriteInProgress& operator=(const WriteInProgress&) = delete;
  ~WriteInProgress() {
    writing = false;
    writes_in_progress.fetch_sub(1);
  }
};

}  // namespace

runner::data::IoStatus wait_until_writable(int fd) {
  pollfd ready{fd, POLLOUT, 0};
  while (::poll(&ready, 1, -1) < 0) {
    if (errno != EINTR)
      return runner::data::IoError::os(errno);
  }
  return std::nullopt;
}

runner::data::IoStatus write_all(int fd, std::string_view bytes) {
  const WriteInProgress in_progress;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR)
        continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (auto error = wait_until_writable(fd))
          return error;
        continue;
      }
      return runner::data::IoError::os(errno);
    }
    if (n == 0)
      return runner::data::IoError::custom("WriteZero", "failed to write whole buffer");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

void stop_writes() {
  // errno belongs to the code a signal interrupted.
  const int saved_errno = errno;
  stopped.store(true);
  // A signal may have stopped this thread in the middle of a write of its own.
  const int own = writing ? 1 : 0;
  constexpr timespec pause_time{0, 1'000'000};
  for (int waited_ms = 0; waited_ms < 3000 && writes_in_progress.load() > own; ++waited_ms)
    nanosleep(&pause_time, nullptr);
  errno = saved_errno;
}

}  // namespace report::format
