// The process's ways out when a failure cannot be handled: stack overflows caught by SIGSEGV and
// SIGBUS handlers on an alternate signal stack, fatal signals that name the tests in flight
// before the process dies of them, and std::terminate mapped onto a failure that cannot
// propagate.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace runner {

// For start-up on the main thread: handlers for SIGSEGV, SIGBUS, SIGABRT, SIGFPE and SIGILL
// (each only when the signal still has its default action) and, when those of SIGSEGV and
// SIGBUS are ours, the main thread's alternate stack and guard area; its overflow is reported
// under the name, which must live as long as the process. Gives false when the alternate stack
// cannot be had. A process that gets one of the signals otherwise writes the last words of
// runner/in_flight.h and dies of it; a signal that someone sent is never taken for a fault.
bool install_fatal_signal_handlers(std::string_view main_thread_name);

// For start-up: std::terminate (an exception leaving a noexcept function or a thread, or thrown
// by a destructor during unwinding) raises a failure that cannot propagate, so the test's
// captured output and the report come out before the process aborts.
void install_terminate_handler();

// For the start of each runner thread: while it lives, the thread has an alternate signal stack
// and an overflow of its stack is reported under the thread's name. Does nothing when the
// overflow handlers are not ours or the thread has an alternate stack already.
class StackOverflowGuard {
 public:
  StackOverflowGuard();
  StackOverflowGuard(const StackOverflowGuard&) = delete;
  StackOverflowGuard& operator=(const StackOverflowGuard&) = delete;
  ~StackOverflowGuard();

 private:
  std::string name_;
  void* alt_stack_ = nullptr;  // the mapping, its lowest page a guard
  std::size_t alt_size_ = 0;
};

}  // namespace runner
