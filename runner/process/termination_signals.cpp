#include "runner/process/termination_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "report/failure/raw_stderr.h"
#include "runner/process/fatal_signals.h"
#include "runner/process/in_flight.h"
#include "runner/process/process_exit.h"

namespace runner::process {

namespace {

constexpr std::array<int, 3> handled_signals{SIGHUP, SIGINT, SIGTERM};

std::atomic<int> requested{0};
// The process whose run the handlers serve: a child forked by a test shares them, not the run.
std::atomic<pid_t> run_process{0};
std::array<bool, handled_signals.size()> installed{};

// Only atomics and the last words, which are async-signal-safe. The first signal is left to the
// run loop, which notices it within a short while when it waits for tests; a second one means
// the loop did not get to end the run (a test that runs on the driver's thread, a report nobody
// reads), and the process ends now.
void on_termination(int signal) {
  const int saved_errno = errno;
  if (getpid() != run_process.load(std::memory_order_relaxed))
    die_of(signal);
  int expected = 0;
  if (requested.compare_exchange_strong(expected, signal)) {
    errno = saved_errno;
    return;
  }
  if (take_last_words_turn(signal) == LastWordsTurn::Mine)
    write_signal_last_words(&report::failure::write_stderr_raw, signal, false);
  die_of(signal);
}

bool is_default(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

bool is_ours(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == &on_termination;
}

}  // namespace

TerminationSignals::TerminationSignals() {
  requested.store(0, std::memory_order_relaxed);
  run_process.store(getpid(), std::memory_order_relaxed);
  struct sigaction action {};
  action.sa_handler = &on_termination;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : handled_signals)
    sigaddset(&action.sa_mask, signal);
  for (std::size_t i = 0; i < handled_signals.size(); ++i) {
    struct sigaction current {};
    installed[i] = sigaction(handled_signals[i], nullptr, &current) == 0 && is_default(current) &&
                   sigaction(handled_signals[i], &action, nullptr) == 0;
  }
  installed_ = true;
}

void TerminationSignals::end() {
  if (!installed_)
    return;
  installed_ = false;
  for (std::size_t i = 0; i < handled_signals.size(); ++i) {
    struct sigaction current {};
    // A handler that a test installed meanwhile stays.
    if (installed[i] && sigaction(handled_signals[i], nullptr, &current) == 0 && is_ours(current)) {
      struct sigaction standard {};
      standard.sa_handler = SIG_DFL;
      sigemptyset(&standard.sa_mask);
      sigaction(handled_signals[i], &standard, nullptr);
    }
    installed[i] = false;
  }
  run_process.store(0, std::memory_order_relaxed);
  if (int signal = requested.exchange(0)) {
    std::fflush(stdout);
    std::fflush(stderr);
    // The report is complete by now: the last words stop its writers for good.
    switch (take_last_words_turn(signal)) {
      case LastWordsTurn::Mine:
        write_signal_last_words(&report::failure::write_stderr_raw, signal, false);
        break;
      case LastWordsTurn::TakenHere:
        break;
      case LastWordsTurn::TakenElsewhere:
        // A test's fatal signal is being reported; that thread ends the process.
        for (;;)
          pause();
    }
    die_of(signal);
  }
}

int termination_signal() noexcept {
  return requested.load(std::memory_order_relaxed);
}

std::string stopped_by_signal_message(int signal) {
  return "the run got signal " + std::to_string(signal) + " (" + std::string(signal_name(signal)) +
         ") while the test was running";
}

}  // namespace runner::process
