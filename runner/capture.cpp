#include "runner/capture.h"

#include <atomic>
#include <cstdio>
#include <iostream>
#include <streambuf>

#include "report/failure/failure.h"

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

// The standard streams write through the dispatching buffers while this lives; at exit it
// gives them their own buffers back before the library flushes them for the last time.
class StreamRouting {
 public:
  StreamRouting()
      : old_out_(std::cout.rdbuf(&out_)),
        old_err_(std::cerr.rdbuf(&err_)),
        old_log_(std::clog.rdbuf(&err_)) {}
  StreamRouting(const StreamRouting&) = delete;
  StreamRouting& operator=(const StreamRouting&) = delete;
  ~StreamRouting() {
    std::cout.rdbuf(old_out_);
    std::cerr.rdbuf(old_err_);
    std::clog.rdbuf(old_log_);
  }

 private:
  DispatchBuf out_{StdStream::Out};
  DispatchBuf err_{StdStream::Err};
  std::streambuf* old_out_;
  std::streambuf* old_err_;
  std::streambuf* old_log_;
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
  CaptureRef capture = install_capture(nullptr);
  if (capture) {
    std::lock_guard lock(capture->mutex);
    if (!capture->poisoned) {
      std::fwrite(capture->bytes.data(), 1, capture->bytes.size(), stdout);
      std::fflush(stdout);
    }
  }
  previous_hook(failure);
}

}  // namespace

void route_standard_streams() {
  std::cout.flush();
  static StreamRouting routing;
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

void run_with_capture(CaptureRef capture, const std::function<void()>& body) {
  install_capture(std::move(capture));
  try {
    body();
  } catch (report::failure::Failure&) {
    // Reported into the capture when it was raised; it ends this thread only.
  }
  install_capture(nullptr);
}

bool write_through_capture(StdStream stream, std::string_view bytes) {
  auto real = [&] {
    std::FILE* file = stream == StdStream::Out ? stdout : stderr;
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  };
  if (!capture_used.load(std::memory_order_relaxed))
    return real();
  // Emptying the slot while the buffer is locked sends anything written meanwhile (by a
  // formatter that prints, say) to the real stream instead of deadlocking on the buffer.
  CaptureRef capture = std::move(capture_slot);
  if (!capture)
    return real();
  {
    std::lock_guard lock(capture->mutex);
    try {
      capture->bytes.append(bytes);
    } catch (...) {
      capture->poisoned = true;
      capture_slot = std::move(capture);
      throw;
    }
  }
  capture_slot = std::move(capture);
  return true;
}

}  // namespace runner
