// Threads a test starts that print into its output: runner::spawn_with_capture starts one and
// gives a runner::CapturedThread, used like a std::thread.
//
//   TR_TEST(worker, reports_progress) {
//     runner::CapturedThread helper = runner::spawn_with_capture([] { std::cout << "step\n"; });
//     helper.join();
//   }
//
// What a test prints itself is captured without anything to include; see docs/writing-tests.md.
#pragma once

#include <memory>
#include <thread>
#include <utility>

namespace runner {

namespace detail {
struct HelperState;
}  // namespace detail

// The handle of a thread started by spawn_with_capture, used like std::thread (joinable, join,
// detach, get_id; destroying or assigning over a joinable one calls std::terminate). A failure
// raised in the thread has been reported into the test's output and counted for the test
// already (the test fails even if the failure is caught), and ends the thread; then:
// - join() rethrows it in the joining thread, neither reported nor counted again, so the
//   joining code stops as if it had raised it itself;
// - after detach(), or once the handle has been turned into a std::thread, nothing more happens.
// Raised after the test has ended, it is reported on standard error, naming the test, and fails
// the run. Outside a test nothing answers for it, and it ends the process as a failure that
// leaves a std::thread does.
class CapturedThread {
 public:
  CapturedThread() noexcept = default;
  CapturedThread(std::thread thread, std::shared_ptr<detail::HelperState> state) noexcept
      : thread_(std::move(thread)), state_(std::move(state)) {}

  bool joinable() const noexcept { return thread_.joinable(); }
  std::thread::id get_id() const noexcept { return thread_.get_id(); }
  void join();
  void detach();

  // So that `std::thread t = spawn_with_capture(...)` and push_back into a vector of std::thread
  // keep compiling (direct initialisation, as in emplace_back, would pick std::thread's
  // constructor from a callable instead); a failure of the thread is then handled as after
  // detach().
  operator std::thread() &&;

 private:
  std::thread thread_;
  std::shared_ptr<detail::HelperState> state_;
};

// Starts a thread that writes into the capture of the thread that starts it, so what a test's
// helper threads print, and their failure reports, land in the test's output. It gets an
// alternate signal stack, so that its stack overflow is reported.
template <class F>
CapturedThread spawn_with_capture(F&& body);

namespace detail {

// What a thread started by spawn_with_capture shares with its handle.
std::shared_ptr<HelperState> new_helper_state();
// Runs a helper's body on its own thread, with the capture of the thread that started it.
void run_helper(HelperState& state, void (*call)(void*), void* body);
template <class Body>
void call_helper_body(void* body) {
  (*static_cast<Body*>(body))();
}

}  // namespace detail

template <class F>
CapturedThread spawn_with_capture(F&& body) {
  std::shared_ptr<detail::HelperState> state = detail::new_helper_state();
  std::thread thread([state, body = std::forward<F>(body)]() mutable {
    detail::run_helper(*state, &detail::call_helper_body<decltype(body)>, &body);
  });
  return CapturedThread(std::move(thread), std::move(state));
}

}  // namespace runner
