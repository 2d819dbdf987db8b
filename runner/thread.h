// Threads of the runner: named, with the runner's stack size, inheriting the capture of the
// thread that starts them, and recording whether their body ended by an uncaught failure.
#pragma once

#include <pthread.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "report/failure/failure.h"

namespace runner {

// How a thread's body ended: normally, or by a failure nobody caught (with its payload).
struct ThreadEnd {
  bool failed = false;
  std::optional<report::failure::FailurePayload> payload;
};

class TestThread {
 public:
  TestThread(TestThread&& other) noexcept;
  TestThread& operator=(TestThread&& other) noexcept;
  TestThread(const TestThread&) = delete;
  // Dropping a handle without joining detaches the thread.
  ~TestThread();

  // Waits for the thread to end and takes its result.
  ThreadEnd join();

 private:
  friend std::variant<TestThread, int> spawn_named_thread(std::string, std::function<void()>);
  TestThread(pthread_t handle, std::shared_ptr<ThreadEnd> slot)
      : handle_(handle), slot_(std::move(slot)) {}
  pthread_t handle_{};
  std::shared_ptr<ThreadEnd> slot_;
  bool joinable_ = true;
};

// Inside a catch-all handler: whether what is being handled is the unwinding of pthread_exit or
// a cancellation, which carries no C++ exception and must be rethrown.
bool handling_thread_exit();

// Runs `body(context)` on the calling thread and gives whether the body ended the thread
// (pthread_exit or a cancellation): its frames are unwound as the thread's would be, up to here,
// and the calling thread goes on instead of ending.
bool run_surviving_thread_end(void (*body)(void*), void* context);

// The stack size of the runner's threads: MIN_STACK when it is an unsigned decimal number,
// else 2 MiB. Read once, at the first call.
std::size_t runner_stack_size();

// The smallest stack a runner thread gets, whatever MIN_STACK says: room for the runner's own
// frames and a failure report with a full backtrace (about 28 KiB at their deepest, when the
// first backtrace of the process reads the debug information), four times over.
inline constexpr std::size_t runner_stack_floor = 128 * 1024;

// Starts a thread named `name` (the OS name gets its first 15 bytes) running `body`, or gives
// the error number of the refusal.
std::variant<TestThread, int> spawn_named_thread(std::string name, std::function<void()> body);

}  // namespace runner
