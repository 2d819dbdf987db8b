// Per-thread output capture: what a test prints through std::cout, std::cerr and std::clog,
// and its failure report, goes into the test's buffer instead of the real streams.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace runner {

// A test's captured bytes, shared by every thread that writes into it.
struct CaptureBuffer {
  std::mutex mutex;
  std::string bytes;
  bool poisoned = false;  // a failure passed through a write that held the lock

  // The bytes written so far; a poisoned mark is disregarded.
  std::string copy() {
    std::lock_guard lock(mutex);
    return bytes;
  }
};

using CaptureRef = std::shared_ptr<CaptureBuffer>;

// Sets the calling thread's capture and returns the previous one.
CaptureRef install_capture(CaptureRef buffer);

// The calling thread's capture, for handing on to a thread it starts.
CaptureRef current_capture();

enum class StdStream { Out, Err };

// Writes through the calling thread's capture: into its buffer when it has one, else to the
// real stream (C stdio's stdout or stderr). Gives false when the real stream failed.
bool write_through_capture(StdStream stream, std::string_view bytes);

// Routes std::cout, std::cerr and std::clog through the capture. Done once per process, before
// the first capture is installed; install_capture does it too when nobody did.
void route_standard_streams();

// Wraps the process's failure hook once: a failure that can take no other way out than an abort
// is reported after the raising thread's captured output has been written to standard output,
// so nothing of the test is lost and nothing else interleaves.
void install_capture_flush_hook();

// Runs a helper thread's body with the given capture. A failure raised in it has been reported
// into that capture already and ends the thread; any other exception escapes as from any
// thread function.
void run_with_capture(CaptureRef capture, const std::function<void()>& body);

// Starts a std::thread that writes into the capture of the thread that starts it, so what a
// test's helper threads print, and their failure reports, land in the test's output.
template <class F>
std::thread spawn_with_capture(F&& body) {
  return std::thread([capture = current_capture(), body = std::forward<F>(body)]() mutable {
    run_with_capture(std::move(capture), body);
  });
}

}  // namespace runner
