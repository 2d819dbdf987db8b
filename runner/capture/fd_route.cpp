#include "runner/capture/fd_route.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "report/failure/raw_stderr.h"

namespace runner::capture {

namespace {

constexpr int no_descriptor = -1;

// The one route of the process. Whoever reads the pipe holds the mutex, so bytes are delivered
// in the order they were written, and a test that ends takes what it wrote before anyone else.
struct Route {
  std::mutex mutex;
  int pipe_read = no_descriptor;  // non-blocking
  // Kept open, so the pipe never ends for the reader while no descriptor 1 points at it.
  int pipe_write = no_descriptor;
  int wake_read = no_descriptor;  // readable when the reader is to stop
  int wake_write = no_descriptor;
  std::vector<CaptureBuffer*> captures;  // of the tests in flight
  std::array<char, 64 * 1024> room;
  std::thread reader;
};

// Never destroyed: a child forked by a test may end through exit() with the reader still
// running in its parent.
Route& route = *new Route;
std::atomic<bool> routing{false};
// Set in a child forked by a test: the route, its reader and its lock are the parent's.
std::atomic<bool> forked{false};

std::atomic<int> report_copy{STDOUT_FILENO};

void forget_route_in_child() {
  forked.store(true, std::memory_order_relaxed);
  routing.store(false, std::memory_order_relaxed);
}

void close_descriptor(int& fd) {
  if (fd != no_descriptor)
    ::close(fd);
  fd = no_descriptor;
}

void close_pipes() {
  close_descriptor(route.pipe_read);
  close_descriptor(route.pipe_write);
  close_descriptor(route.wake_read);
  close_descriptor(route.wake_write);
}

// With one test in flight its capture gets the bytes, after what its threads printed before
// them; otherwise they are the output of no test, and standard error shows them as they come.
void deliver_locked(std::string_view bytes) {
  if (route.captures.size() == 1) {
    route.captures.front()->append_after_writers(bytes);
    return;
  }
  report::failure::write_stderr_raw(bytes);
}

// Reads what the pipe holds, no more than `limit` bytes.
void read_some_locked(std::size_t limit) {
  while (limit != 0) {
    const ssize_t n =
        ::read(route.pipe_read, route.room.data(), std::min(limit, route.room.size()));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    deliver_locked({route.room.data(), static_cast<std::size_t>(n)});
    limit -= static_cast<std::size_t>(n);
  }
}

// What the pipe holds right now: a writer that goes on writing cannot keep a reader here.
void read_what_is_there_locked() {
  int pending = 0;
  if (::ioctl(route.pipe_read, FIONREAD, &pending) == 0 && pending > 0)
    read_some_locked(static_cast<std::size_t>(pending));
}

void read_until_stopped() {
  std::array<pollfd, 2> ready{pollfd{route.pipe_read, POLLIN, 0},
                              pollfd{route.wake_read, POLLIN, 0}};
  for (;;) {
    if (::poll(ready.data(), ready.size(), -1) < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    if (ready[1].revents != 0)
      break;
    std::lock_guard lock(route.mutex);
    // One room's worth at a time, so tests that start or end wait for no more than that.
    read_some_locked(route.room.size());
  }
  std::lock_guard lock(route.mutex);
  read_what_is_there_locked();
}

bool make_pipe(int& read_end, int& write_end) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0)
    return false;
  read_end = ends[0];
  write_end = ends[1];
  return true;
}

void stop_reader() {
  if (!route.reader.joinable())
    return;
  // The wake pipe is empty, so the byte goes in.
  while (::write(route.wake_write, "", 1) < 0 && errno == EINTR) {
  }
  route.reader.join();
}

// Descriptor 1 becomes the pipe, after what C stdio still holds went to the former one.
bool start_routing() {
  if (!make_pipe(route.pipe_read, route.pipe_write))
    return false;
  if (!make_pipe(route.wake_read, route.wake_write) ||
      ::fcntl(route.pipe_read, F_SETFL, O_NONBLOCK) != 0) {
    close_pipes();
    return false;
  }
  try {
    route.reader = std::thread(&read_until_stopped);
  } catch (const std::system_error&) {
    close_pipes();
    return false;
  }
  static const bool fork_handler = pthread_atfork(nullptr, nullptr, &forget_route_in_child) == 0;
  static_cast<void>(fork_handler);
  std::fflush(stdout);
  // Without close-on-exec, so child processes write into the pipe too.
  if (::dup2(route.pipe_write, STDOUT_FILENO) < 0) {
    stop_reader();
    close_pipes();
    return false;
  }
  routing.store(true, std::memory_order_release);
  return true;
}

}  // namespace

DescriptorRoute::DescriptorRoute(bool route_output) {
  const int copy = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (copy < 0)
    return;
  report_fd_ = copy;
  report_copy.store(copy, std::memory_order_release);
  routed_ = route_output && start_routing();
}

DescriptorRoute::~DescriptorRoute() {
  if (routed_) {
    std::fflush(stdout);
    routing.store(false, std::memory_order_release);
    ::dup2(report_fd_, STDOUT_FILENO);
  }
  stop_reader();
  {
    // Tests abandoned by the run may still end and look at the pipe.
    std::lock_guard lock(route.mutex);
    close_pipes();
  }
  if (report_fd_ != STDOUT_FILENO) {
    report_copy.store(STDOUT_FILENO, std::memory_order_release);
    ::close(report_fd_);
  }
}

int report_descriptor() noexcept {
  return report_copy.load(std::memory_order_acquire);
}

void write_to_report(std::string_view bytes) noexcept {
  const int fd = report_descriptor();
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd, POLLOUT, 0};
      ::poll(&ready, 1, -1);
      continue;
    }
    if (n <= 0)
      return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void deliver_routed_output(const CaptureBuffer* capture) {
  if (capture == nullptr || !routing.load(std::memory_order_acquire) ||
      forked.load(std::memory_order_relaxed))
    return;
  std::lock_guard lock(route.mutex);
  if (route.captures.size() == 1 && route.captures.front() == capture)
    read_what_is_there_locked();
}

RoutedTest::RoutedTest(const CaptureRef& capture) {
  if (!capture || !routing.load(std::memory_order_acquire))
    return;
  std::lock_guard lock(route.mutex);
  route.captures.push_back(capture.get());
  capture_ = capture;
  registered_ = true;
}

void RoutedTest::end() {
  if (!registered_)
    return;
  if (forked.load(std::memory_order_relaxed)) {
    registered_ = false;
    return;
  }
  {
    std::lock_guard lock(route.mutex);
    route.captures.erase(std::find(route.captures.begin(), route.captures.end(), capture_.get()));
  }
  registered_ = false;
  capture_.reset();
}

}  // namespace runner::capture
