// The process's ways out when a failure cannot be handled: stack overflows caught by SIGSEGV and
// SIGBUS handlers on an alternate signal stack, fatal signals that name the tests in flight
// before the process dies of them, and std::terminate mapped onto a failure that cannot
// propagate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace runner::process {

// For start-up on the main thread: handlers for SIGSEGV, SIGBUS, SIGABRT, SIGFPE and SIGILL
// (each only when the signal still has its default action) and, when those of SIGSEGV and
// SIGBUS are ours, the main thread's alternate stack; its overflow is reported under the name,
// which must live as long as the process, once guard_main_thread_stack() has found its guard
// area. Gives false when the alternate stack cannot be had. A process that gets one of the signals
// otherwise writes the last words of runner/process/in_flight.h and dies of it; a signal that
// someone sent is never taken for a fault.
bool install_fatal_signal_handlers(std::string_view main_thread_name);

// Before the main thread runs a test itself: finds its guard area, which takes reading the
// process's memory map, so that an overflow of the test is reported. Once is enough.
void guard_main_thread_stack();

// For start-up: std::terminate (an exception leaving a noexcept function or a thread, or thrown
// by a destructor during unwinding) raises a failure that cannot propagate, so the test's
// captured output and the report come out before the process aborts.
void install_terminate_handler();

// For the start of each runner thread: while it lives, the thread has an alternate signal stack
// and an overflow of its stack is reported under the thread's name. Does nothing when the
// overflow handlers are not ours or the thread has an alternate stack already.
// A stack the runner mapped for a thread itself: its guard area and an alternate signal stack.
struct KnownStack {
  std::uintptr_t guard_start = 0;
  std::uintptr_t guard_end = 0;
  void* alt_stack = nullptr;  // usable bytes, above a guard page of their own
  std::size_t alt_size = 0;
};

class StackOverflowGuard {
 public:
  StackOverflowGuard();
  // For a thread on a stack the runner made, which has no alternate stack yet: nothing needs
  // asking. The name must outlive the guard; the alternate stack stays installed after it,
  // until the thread ends.
  StackOverflowGuard(const KnownStack& stack, std::string_view name);
  StackOverflowGuard(const StackOverflowGuard&) = delete;
  StackOverflowGuard& operator=(const StackOverflowGuard&) = delete;
  ~StackOverflowGuard();

 private:
  std::string name_;
  void* alt_stack_ = nullptr;  // the mapping, its lowest page a guard
  std::size_t alt_size_ = 0;
};

// Dies of `signal` as the system would, whatever this process had made of it: the default
// action restored and the signal unblocked and raised. Async-signal-safe.
[[noreturn]] void die_of(int signal);

}  // namespace runner::process
