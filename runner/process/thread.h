// Threads of the runner: named, with the runner's stack size, inheriting the capture of the
// thread that starts them, and recording whether their body ended by an uncaught failure.
#pragma once

#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "report/failure/failure.h"

namespace runner::process {

// How a thread's body ended: normally, or by a failure nobody caught (with its payload).
struct ThreadEnd {
  bool failed = false;
  std::optional<report::failure::FailurePayload> payload;
};

struct ThreadSlot;

// While it lives, the calling thread runs only on the CPU it was on, and the threads it starts
// with it begin on that CPU, next to the thread that waits for them, instead of waking another
// one; each of them returns to the former CPU mask as its first step, so a test and the threads
// it starts see the process's usual mask. Pins nothing where the mask cannot be read or set.
class CpuPin {
 public:
  // Paused from the start when `pin_now` is false.
  explicit CpuPin(bool pin_now = true);
  CpuPin(const CpuPin&) = delete;
  CpuPin& operator=(const CpuPin&) = delete;
  ~CpuPin();

  bool active() const { return active_; }
  const cpu_set_t& former_mask() const { return former_; }

  // The calling thread back on the former mask until resume(), which pins it to the CPU it is
  // on by then.
  void pause();
  void resume();

 private:
  bool usable_ = false;
  bool active_ = false;
  cpu_set_t former_{};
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
  // Joins the thread when it has ended; nothing while it still runs.
  std::optional<ThreadEnd> try_join();
  // Waits for the thread to end, until the deadline at most; nothing when it still runs then.
  std::optional<ThreadEnd> join_until(std::chrono::steady_clock::time_point deadline);

 private:
  friend std::variant<TestThread, int> spawn_named_thread(std::string_view, std::function<void()>,
                                                          const CpuPin*);
  explicit TestThread(ThreadSlot* slot) : slot_(slot) {}
  void detach();
  ThreadEnd release();
  ThreadEnd abandon();
  ThreadSlot* slot_ = nullptr;  // owned; the thread's while it runs detached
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
// the error number of the refusal; with a pin, on the pinned CPU. Stacks and alternate signal
// stacks of joined threads are used again.
std::variant<TestThread, int> spawn_named_thread(std::string_view name, std::function<void()> body,
                                                 const CpuPin* pin = nullptr);

}  // namespace runner::process
