// Per-thread output capture: what a test prints through std::cout, std::cerr, std::clog and C
// stdio's stdout and stderr, and its failure report, goes into the test's buffer instead of the
// real streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

#include "report/failure/failure.h"
#include "runner/data/captured_output.h"

namespace runner::capture {

// A test's captured bytes, shared by every thread that writes into it, and what went wrong in
// the test, counted by every thread of it. Threads collect what they print in a buffer of their
// own and hand it over at the points where order matters (see write_into_capture).
struct CaptureBuffer {
  std::mutex mutex;
  data::OutputChunks bytes;
  std::size_t dropped = 0;  // bytes cut off since the output found no more memory
  // Bytes beyond it are dropped as if memory had run out. Set before the first write: each
  // write into a buffer with a limit goes straight in, to be counted against it.
  std::size_t limit = SIZE_MAX;
  // Counted into whether the test's output is captured or not: see failures_of.
  report::failure::TestFailures failures;
  std::size_t writers = 0;  // threads holding bytes for this buffer that they have not handed over

  // Appends the bytes. When they find no memory the output is cut there: they and every later
  // byte are dropped and counted. Never throws, so a stream that writes here never goes bad.
  void append(std::string_view more) noexcept;
  // The same, with the mutex held by the caller.
  void append_locked(std::string_view more) noexcept;

  // Takes the bytes written so far, those that other threads still hold included, ending in
  // "\n[output cut: N bytes dropped: out of memory]\n" when the output was cut; the buffer
  // starts over empty. The bytes move into the result without being copied.
  data::CapturedOutput take() noexcept;
};

using CaptureRef = std::shared_ptr<CaptureBuffer>;

// The test's failures, held as long as the buffer, for a TestFailuresScope.
inline std::shared_ptr<report::failure::TestFailures> failures_of(const CaptureRef& buffer) {
  return {buffer, &buffer->failures};
}

// Sets the calling thread's capture and returns the previous one. The bytes the thread still
// holds go to the previous capture first.
CaptureRef install_capture(CaptureRef buffer);

// The calling thread's capture, for handing on to a thread it starts. The bytes the thread holds
// are handed over first, so that what the new thread prints comes after them.
CaptureRef current_capture();

enum class StdStream { Out, Err };

// Appends to the calling thread's capture; false when it has none, and the bytes are the
// caller's to write to the real stream. The bytes go into a buffer of the calling thread (a copy,
// no lock), which is handed to the capture when it is full, by flush_thread_output (std::flush,
// std::endl, fflush of stdout or stderr, a failure report), when the thread's capture changes,
// when another thread is started, when the thread ends and when the capture is taken. One
// write's bytes always stay together; one thread's writes keep their order.
bool write_into_capture(std::string_view bytes) noexcept;

// Hands the bytes the calling thread holds to its capture.
void flush_thread_output() noexcept;

// For the last words of a dying process, lock-free and allocation-free: the bytes of `buffer`
// as published at this moment, those that threads still hold for it after them, in pieces.
using PieceVisitor = void (*)(void* context, std::string_view piece);
void visit_captured_now(const CaptureBuffer& buffer, PieceVisitor visit, void* context) noexcept;

// Writes through the calling thread's capture: into its buffer when it has one, else to the
// real stream (C stdio's stdout or stderr). Gives false when the real stream failed.
bool write_through_capture(StdStream stream, std::string_view bytes) noexcept;

// Routes std::cout, std::cerr, std::clog and C stdio's stdout and stderr through the capture,
// for the rest of the process. Done once, on the driver's thread before any test starts;
// install_capture does it too when nobody did.
void route_standard_streams();

// Wraps the process's failure hook once: a failure that can take no other way out than an abort
// is reported after the raising thread's captured output has been written to standard output,
// so nothing of the test is lost and nothing else interleaves.
void install_capture_flush_hook();

}  // namespace runner::capture
