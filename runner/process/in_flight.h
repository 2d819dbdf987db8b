// The tests in flight: which tests are running at this moment and where their output goes, kept
// so that a process that dies in the middle of a run can still name them and show what they
// printed. Everything a dying process reads here is lock-free and allocation-free, so a signal
// handler may read it.
#pragma once

#include <cstddef>
#include <string_view>

#include "runner/capture/fd_route.h"
#include "runner/capture/output_capture.h"

namespace runner::process {

// Registers a test as in flight on the calling thread, from construction to end() or
// destruction. The name and the buffer must outlive the registration. When the table is full
// the test simply goes unregistered. While it is the only test in flight, what reaches
// descriptor 1 goes into its capture (runner/capture/fd_route.h).
class InFlightTest {
 public:
  InFlightTest(std::string_view name, const capture::CaptureRef& capture);
  InFlightTest(const InFlightTest&) = delete;
  InFlightTest& operator=(const InFlightTest&) = delete;
  ~InFlightTest() { end(); }

  void end();

 private:
  int slot_ = -1;
  capture::RoutedTest routed_;
};

// The number of tests that can be in flight at once; far above any thread count a run uses.
inline constexpr std::size_t in_flight_capacity = 1024;

// Marks the output captured in `buffer` as already written out (by the capture's own flush
// before an abort), so the last words do not repeat it.
void mark_output_shown(const capture::CaptureBuffer* buffer);

// Whether the calling thread is running a registered test.
bool current_thread_runs_test();

// The name of the test the calling thread runs; empty when it runs none.
std::string_view current_test_name();

using RawWriter = void (*)(std::string_view text);

// "SIGSEGV", "SIGTERM" and the like, for the signals the runner reports; "unnamed" for others.
// Async-signal-safe.
std::string_view signal_name(int signal);

// The last words of a process that dies of `signal` while tests are running: one line naming
// the tests in flight, "error: the process got signal 11 (SIGSEGV) while tests were running: A,
// B" ("error: test A got signal ..." when the calling thread runs A and caused the signal),
// then each test's captured output not shown yet under "---- NAME stdout ----". Writes nothing
// when no test is in flight. The words are composed first and handed to `write` in one piece
// (up to a MiB; a longer text in pieces of that size). One thread at a time: the one whose turn
// it is.
void write_signal_last_words(RawWriter write, int signal, bool caused_by_this_thread);

// The last words of a process that a test leaves through `call` ("exit(0)", "quick_exit") while
// the run is in progress: "error: test A called exit(0) while the run was in progress" when the
// calling thread runs test A, else "error: exit(0) was called while the run was in progress";
// ", tests in flight: A, B" follows when other tests are in flight; then the captured output as
// above, all handed to `write` as above.
void write_exit_last_words(RawWriter write, std::string_view call);

// Writes what the last words being composed hold so far: for the thread composing them when it
// fails again on the way.
void flush_last_words();

// Only one thread of a dying process writes last words. The one that gets the turn stops the
// report writers first, for good (report/format/fd_write.h), so that nothing they write comes
// after the last words or between their pieces, and a test named as in flight is never
// reported afterwards; and tests in flight no longer end, so that their output stays readable.
enum class LastWordsTurn {
  Mine,            // write them, then end the process
  TakenHere,       // this thread is writing them already and failed again on the way
  TakenElsewhere,  // another thread writes them and ends the process
};
LastWordsTurn take_last_words_turn(int signal);

// The signal that the thread writing the last words dies of.
int last_words_signal();

}  // namespace runner::process
