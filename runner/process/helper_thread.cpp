// The threads a test starts with spawn_with_capture: they print into the capture of the thread
// that started them, count their failures for its test, and hand a failure to whoever joins
// them.
#include <mutex>
#include <optional>

#include "report/failure/failure.h"
#include "report/failure/raw_stderr.h"
#include "runner/capture.h"
#include "runner/capture/output_capture.h"
#include "runner/process/fatal_signals.h"

namespace runner {

namespace detail {

// A failure that ended the helper, for join to rethrow.
struct JoinedFailure {
  report::failure::FailurePayload payload;
  report::failure::SourceLocation location;
};

struct HelperState {
  std::mutex mutex;
  // Until the handle is detached or turned into a std::thread, join answers for a failure.
  bool joined_later = true;
  std::optional<JoinedFailure> failure;
  capture::CaptureRef capture;                          // the starter's
  std::shared_ptr<report::failure::TestFailures> test;  // the starter's
};

std::shared_ptr<HelperState> new_helper_state() {
  auto state = std::make_shared<HelperState>();
  state->capture = capture::current_capture();
  state->test = report::failure::current_test_failures();
  return state;
}

namespace {

// From now on no join takes the helper's failure; it counted for the test when it was raised.
void give_up_join(HelperState& state) {
  std::lock_guard lock(state.mutex);
  state.joined_later = false;
  if (!state.failure)
    return;
  if (!state.test) {
    report::failure::abort_with(
        "fatal runtime error: the failure of a detached thread has no test to fail\n");
  }
  state.failure.reset();
}

}  // namespace

void run_helper(HelperState& state, void (*call)(void*), void* body) {
  process::StackOverflowGuard overflow_guard;
  capture::install_capture(state.capture);
  const report::failure::TestFailuresScope counting(state.test);
  try {
    call(body);
  } catch (report::failure::Failure& raised) {
    std::unique_lock lock(state.mutex);
    if (state.joined_later) {
      state.failure = JoinedFailure{raised.take_payload(), raised.location()};
    } else if (!state.test) {
      // Nothing answers for it: it leaves the thread as from a std::thread.
      lock.unlock();
      throw;
    }
  }
  capture::install_capture(nullptr);
}

}  // namespace detail

void CapturedThread::join() {
  thread_.join();
  if (state_ && state_->failure) {
    detail::JoinedFailure failure = std::move(*state_->failure);
    state_->failure.reset();
    throw report::failure::Failure(std::move(failure.payload), failure.location);
  }
}

void CapturedThread::detach() {
  thread_.detach();
  if (state_)
    detail::give_up_join(*state_);
}

CapturedThread::operator std::thread() && {
  if (state_)
    detail::give_up_join(*state_);
  return std::move(thread_);
}

}  // namespace runner
