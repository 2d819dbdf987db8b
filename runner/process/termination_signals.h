// SIGTERM, SIGINT and SIGHUP during a run (a CI time limit, Ctrl-C, a closed terminal): the first
// of them asks the run loop to end the run, which reports the tests in flight as failed and ends
// the report; then the tests still in flight are named with their output, as the last words of a
// fatal signal name them, and the process dies of the signal as it would have at once. A second
// one ends the process at once, after naming the tests in flight.
#pragma once

#include <string>

namespace runner::process {

// For the run, on the driver's thread. Handles each of the signals that still has its default
// action (one ignored, as under nohup, or handled by the program stays so).
class TerminationSignals {
 public:
  TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;
  // Gives the signals their former actions back; a signal that asked the run to end meanwhile
  // ends the process now, after the last words.
  ~TerminationSignals() { end(); }
  void end();

 private:
  bool installed_ = false;
};

// The signal that asked the run to end; 0 while none did.
int termination_signal() noexcept;

// The failure message of a test that was still running when `signal` asked the run to end.
std::string stopped_by_signal_message(int signal);

}  // namespace runner::process
