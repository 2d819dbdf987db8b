#include "runner/capture.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <iostream>
#include <streambuf>

#include "report/failure/raw_stderr.h"
#include "runner/fatal_signals.h"
#include "runner/stdio_capture.h"

namespace runner {

namespace {

// Set once the first capture is installed; until then printing never looks at the slot.
std::atomic<bool> capture_used{false};

thread_local CaptureRef capture_slot;

// Unbuffered stream buffer that hands every piece to write_through_capture, so the choice
// between capture and real stream is made per write on the writing thread.
class DispatchBuf final : public std::streambuf {
 public:
  explicit DispatchBuf(StdStream stream) : stream_(stream) {}

 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof()))
      return traits_type::not_eof(ch);
    char c = traits_type::to_char_type(ch);
    return write_through_capture(stream_, {&c, 1}) ? ch : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return write_through_capture(stream_, {s, static_cast<std::size_t>(n)}) ? n : 0;
  }
  int sync() override { return std::fflush(stream_ == StdStream::Out ? stdout : stderr); }

 private:
  StdStream stream_;
};

void write_report_through_capture(std::string_view text) {
  write_through_capture(StdStream::Err, text);
}

report::failure::FailureHook previous_hook = nullptr;

void capture_flush_hook(const report::failure::RaisedFailure& failure) {
  if (failure.can_propagate) {
    previous_hook(failure);
    return;
  }
  // Held for good: the process aborts after the report.
  flockfile(stderr);
  flockfile(stdout);
  if (CaptureRef capture = install_capture(nullptr)) {
    CapturedOutput bytes = capture->take();
    bytes.for_each_piece(
        [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); });
    std::fflush(stdout);
  }
  previous_hook(failure);
}

constexpr std::size_t max_cut_note = 80;

// The note must not need memory the output could not get: it takes the place of the output's
// last bytes when the buffer has no room left for it.
void append_cut_note(OutputChunks& bytes, std::size_t dropped) noexcept {
  char note[max_cut_note];
  auto format = [&] {
    return static_cast<std::size_t>(std::snprintf(
        note, sizeof note, "\n[output cut: %zu bytes dropped: out of memory]\n", dropped));
  };
  if (bytes.append({note, format()}))
    return;
  std::size_t removed = std::min(bytes.size(), max_cut_note);
  bytes.remove_suffix(removed);
  dropped += removed;
  // Only an output shorter than the note itself can fail here; it stays without one.
  bytes.append({note, format()});
}

}  // namespace

void CaptureBuffer::append(std::string_view more) noexcept {
  std::lock_guard lock(mutex);
  append_locked(more);
}

void CaptureBuffer::append_locked(std::string_view more) noexcept {
  if (dropped == 0 && bytes.size() + more.size() <= limit && bytes.append(more))
    return;
  // Cut here; this and what follows is counted.
  dropped += more.size();
}

CapturedOutput CaptureBuffer::take() noexcept {
  std::lock_guard lock(mutex);
  OutputChunks taken = std::move(bytes);
  if (dropped != 0)
    append_cut_note(taken, std::exchange(dropped, 0));
  return CapturedOutput(std::move(taken));
}

void CaptureBuffer::keep_helper_failure(HelperFailure failure) noexcept {
  std::lock_guard lock(mutex);
  if (!helper_failure)
    helper_failure = std::move(failure);
}

std::optional<report::failure::FailurePayload> CaptureBuffer::take_helper_failure() noexcept {
  std::lock_guard lock(mutex);
  if (!helper_failure)
    return std::nullopt;
  auto payload = std::move(helper_failure->payload);
  helper_failure.reset();
  return payload;
}

void route_standard_streams() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::cout.flush();
    // Never destroyed: threads that outlive their test may still print while the process ends.
    auto* out = new DispatchBuf(StdStream::Out);
    auto* err = new DispatchBuf(StdStream::Err);
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
    std::clog.rdbuf(err);
    route_c_stdio();
  });
}

CaptureRef install_capture(CaptureRef buffer) {
  if (buffer && !capture_used.load(std::memory_order_relaxed)) {
    route_standard_streams();
    capture_used.store(true, std::memory_order_relaxed);
    report::failure::set_report_output(&write_report_through_capture);
  }
  return std::exchange(capture_slot, std::move(buffer));
}

void install_capture_flush_hook() {
  static std::once_flag once;
  std::call_once(once,
                 [] { previous_hook = report::failure::set_failure_hook(&capture_flush_hook); });
}

CaptureRef current_capture() {
  return capture_slot;
}

bool write_into_capture(std::string_view bytes) noexcept {
  if (!capture_used.load(std::memory_order_relaxed))
    return false;
  // Emptying the slot during the write sends anything written meanwhile (by an allocator that
  // prints, say) to the real stream instead of deadlocking on the buffer.
  CaptureRef capture = std::move(capture_slot);
  if (!capture)
    return false;
  capture->append(bytes);
  capture_slot = std::move(capture);
  return true;
}

void visit_captured_now(const CaptureBuffer& buffer, PieceVisitor visit, void* context) noexcept {
  buffer.bytes.for_each_published_piece([&](std::string_view piece) { visit(context, piece); });
}

bool write_through_capture(StdStream stream, std::string_view bytes) noexcept {
  if (write_into_capture(bytes))
    return true;
  std::FILE* file = stream == StdStream::Out ? stdout : stderr;
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

struct HelperState {
  std::mutex mutex;
  // Until the handle is detached or turned into a std::thread, join answers for a failure.
  bool joined_later = true;
  std::optional<HelperFailure> failure;
  CaptureRef capture;  // the starter's
};

std::shared_ptr<HelperState> new_helper_state() {
  auto state = std::make_shared<HelperState>();
  state->capture = current_capture();
  return state;
}

namespace {

// From now on no join takes the helper's failure: it goes to the test the helper writes for.
void give_up_join(HelperState& state) {
  std::lock_guard lock(state.mutex);
  state.joined_later = false;
  if (!state.failure)
    return;
  if (!state.capture) {
    report::failure::abort_with(
        "fatal runtime error: the failure of a detached thread has no test to fail\n");
  }
  state.capture->keep_helper_failure(std::move(*state.failure));
  state.failure.reset();
}

}  // namespace

void run_helper(HelperState& state, void (*call)(void*), void* body) {
  StackOverflowGuard overflow_guard;
  install_capture(state.capture);
  try {
    call(body);
  } catch (report::failure::Failure& raised) {
    std::unique_lock lock(state.mutex);
    if (!state.joined_later && !state.capture) {
      // Nothing answers for it: it leaves the thread as from a std::thread.
      lock.unlock();
      throw;
    }
    HelperFailure failure{raised.take_payload(), raised.location()};
    if (state.joined_later)
      state.failure = std::move(failure);
    else
      state.capture->keep_helper_failure(std::move(failure));
  }
  install_capture(nullptr);
}

void CapturedThread::join() {
  thread_.join();
  if (state_ && state_->failure) {
    HelperFailure failure = std::move(*state_->failure);
    state_->failure.reset();
    throw report::failure::Failure(std::move(failure.payload), failure.location);
  }
}

void CapturedThread::detach() {
  thread_.detach();
  if (state_)
    give_up_join(*state_);
}

CapturedThread::operator std::thread() && {
  if (state_)
    give_up_join(*state_);
  return std::move(thread_);
}

}  // namespace runner
