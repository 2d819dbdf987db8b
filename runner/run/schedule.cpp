#include "runner/run/schedule.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "runner/process/termination_signals.h"
#include "runner/run/job.h"
#include "runner/run/result_channel.h"
#include "runner/run/set_up.h"

namespace runner::run {

namespace {

using Clock = std::chrono::steady_clock;

// How long the loop waits for tests at most before it looks whether a signal asked the run to
// end (process/termination_signals.h).
constexpr std::chrono::milliseconds termination_check{100};

// The description stays with the running test: an entry whose test has ended is only passed
// over, so the queue holds no more than a number and an instant per test.
struct PendingWarning {
  data::TestNumber number;
  Clock::time_point deadline;
};

// The loop's output goes out before it starts a test or waits: what stands on the screen is
// never behind what the test sees, and a pass of the loop writes once.
data::IoStatus sync_output(const EventHandler& handle_event) {
  return handle_event(OutputSync{});
}

struct RunningTest {
  data::TestNumber number;
  data::TestDescription test;
  data::TestFunctionKind kind;
  std::optional<process::TestThread> thread;
  bool local = false;  // started on the driver's CPU
  Exclusion exclusion = {};
};

// The tests still running when a signal asked the run to end, reported as failed in the order
// they started. Their threads are left to the end of the process, which names them.
data::IoStatus report_stopped(int signal, const std::vector<RunningTest>& running,
                              const EventHandler& handle_event) {
  for (const RunningTest& test : running) {
    data::FinishedTest stopped{
        test.number,
        test.test,
        test.kind,
        data::TestOutcome::failed_with_message(process::stopped_by_signal_message(signal)),
        std::nullopt,
        {}};
    if (auto error = handle_event(TestFinished{stopped}))
      return error;
  }
  return sync_output(handle_event);
}

// Waits for the thread before taking its result: once it has ended, the result is there, and
// the driver sleeps once per test, waking only to look for a signal that asks the run to end.
data::IoStatus finish_serially(RunningTest test, ResultChannel& channel,
                               const EventHandler& handle_event) {
  process::ThreadEnd end;
  while (test.thread) {
    if (auto ended = test.thread->join_until(Clock::now() + termination_check)) {
      end = std::move(*ended);
      break;
    }
    if (int signal = process::termination_signal()) {
      if (auto finished = channel.receive_until(Clock::now()))
        return handle_event(TestFinished{*finished});
      std::vector<RunningTest> running;
      running.push_back(std::move(test));
      return report_stopped(signal, running, handle_event);
    }
  }
  data::FinishedTest finished = channel.receive();
  apply_thread_end(end, finished);
  return handle_event(TestFinished{finished});
}

data::IoStatus run_serially(const settings::RunOptions& options, std::vector<NumberedTest>& tests,
                            ResultChannel& channel, const EventHandler& handle_event) {
  bool treat_as_ignored = !options.run_tests;
  // Each test starts on the CPU where the driver waits for it.
  process::CpuPin pin;
  for (auto& [number, record] : tests) {
    if (process::termination_signal())
      break;
    if (auto error = handle_event(TestStarted{record->desc}))
      return error;
    if (auto error = sync_output(handle_event))
      return error;
    RunningTest test{number, record->desc, record->function.kind, std::nullopt, false, {}};
    test.thread =
        start_test(options, treat_as_ignored, number, std::move(*record), channel.sender(), &pin);
    if (auto error = finish_serially(std::move(test), channel, handle_event))
      return error;
  }
  return std::nullopt;
}

// A deadline the clock cannot represent means waiting without limit.
std::optional<Clock::time_point> deadline_after(Clock::time_point now,
                                                std::chrono::nanoseconds wait) {
  if (now.time_since_epoch().count() >
      Clock::time_point::max().time_since_epoch().count() - wait.count()) {
    return std::nullopt;
  }
  return now + wait;
}

// The waiting test that starts next, moved to the front of the queue: the others keep their
// order behind it. False when none may start beside the running tests.
bool bring_next_to_front(std::vector<NumberedTest>& tests, std::size_t next,
                         const std::vector<RunningTest>& running, bool treat_as_ignored) {
  std::vector<Exclusion> busy;
  busy.reserve(running.size());
  for (const RunningTest& r : running)
    busy.push_back(r.exclusion);
  const auto chosen =
      next_to_start(std::span(tests).subspan(next), std::span(busy), treat_as_ignored);
  if (!chosen)
    return false;
  const auto first = tests.begin() + static_cast<std::ptrdiff_t>(next);
  const auto picked = first + static_cast<std::ptrdiff_t>(*chosen);
  std::rotate(first, picked, picked + 1);
  return true;
}

// Threads whose results are in; they are only ending, and are joined once they have, so that
// the driver never waits for an end and their stacks serve the next tests.
class EndingThreads {
 public:
  void add(process::TestThread thread) { threads_.push_back(std::move(thread)); }
  void join_ended() {
    std::erase_if(threads_,
                  [](process::TestThread& thread) { return thread.try_join().has_value(); });
  }
  void join_all() {
    for (process::TestThread& thread : threads_)
      thread.join();
    threads_.clear();
  }

 private:
  std::vector<process::TestThread> threads_;
};

data::IoStatus run_in_parallel(const settings::RunOptions& options,
                               std::vector<NumberedTest>& tests, ResultChannel& channel,
                               const EventHandler& handle_event, const LoopSettings& settings) {
  bool treat_as_ignored = !options.run_tests;
  std::vector<RunningTest> running;
  EndingThreads ending;
  std::deque<PendingWarning> warnings;
  std::vector<data::FinishedTest> received;
  std::size_t next = 0;
  // The last test a pass starts begins on the driver's CPU, which the driver leaves to it when
  // it waits, unless one started there still runs: a short test then needs no other CPU woken.
  process::CpuPin pin(/*pin_now=*/false);
  while (!running.empty() || next < tests.size()) {
    if (running.size() < settings.concurrency && next < tests.size())
      ending.join_ended();
    while (running.size() < settings.concurrency && next < tests.size() &&
           !process::termination_signal() &&
           bring_next_to_front(tests, next, running, treat_as_ignored)) {
      const bool last_of_pass =
          running.size() + 1 == settings.concurrency || next + 1 == tests.size();
      const bool local = last_of_pass && std::none_of(running.begin(), running.end(),
                                                      [](const RunningTest& r) { return r.local; });
      auto& [number, record] = tests[next++];
      auto deadline = deadline_after(Clock::now(), settings.warning);
      if (auto error = handle_event(TestStarted{record->desc}))
        return error;
      if (auto error = sync_output(handle_event))
        return error;
      if (deadline)
        warnings.push_back({number, *deadline});
      data::TestNumber started = number;
      if (local)
        pin.resume();
      const data::TestDescription test = record->desc;
      const data::TestFunctionKind kind = record->function.kind;
      running.push_back({started, test, kind,
                         start_test(options, treat_as_ignored, started, std::move(*record),
                                    channel.sender(), local ? &pin : nullptr),
                         local, exclusion_of(test, treat_as_ignored)});
      if (local)
        pin.pause();
    }
    if (auto error = sync_output(handle_event))
      return error;
    received.clear();
    while (received.empty() && !process::termination_signal()) {
      Clock::time_point wait_until = Clock::now() + termination_check;
      if (!warnings.empty())
        wait_until = std::min(wait_until, warnings.front().deadline);
      channel.receive_all(wait_until, received);
      auto now = Clock::now();
      while (!warnings.empty() && warnings.front().deadline <= now) {
        const PendingWarning expired = warnings.front();
        warnings.pop_front();
        auto entry = std::find_if(running.begin(), running.end(),
                                  [&](const RunningTest& r) { return r.number == expired.number; });
        if (entry != running.end()) {
          if (auto error = handle_event(TestTimedOut{entry->test}))
            return error;
        }
      }
      if (received.empty()) {
        if (auto error = sync_output(handle_event))
          return error;
      }
    }
    for (data::FinishedTest& finished : received) {
      auto entry = std::find_if(running.begin(), running.end(),
                                [&](const RunningTest& r) { return r.number == finished.number; });
      if (entry != running.end()) {
        // The thread has counted its failures into the result already.
        if (entry->thread)
          ending.add(std::move(*entry->thread));
        running.erase(entry);
      }
      if (auto error = handle_event(TestFinished{finished}))
        return error;
    }
    if (int signal = process::termination_signal())
      return report_stopped(signal, running, handle_event);
    // Entries of tests that have ended will never warn.
    while (!warnings.empty() &&
           std::none_of(running.begin(), running.end(),
                        [&](const RunningTest& r) { return r.number == warnings.front().number; }))
      warnings.pop_front();
  }
  ending.join_all();
  return std::nullopt;
}

}  // namespace

Exclusion exclusion_of(const data::TestDescription& test, bool treat_as_ignored) {
  if (treat_as_ignored || test.ignore)
    return {};
  return {test.exclusive_group.view(), test.alone};
}

std::optional<std::size_t> next_to_start(std::span<const NumberedTest> waiting,
                                         std::span<const Exclusion> running,
                                         bool treat_as_ignored) {
  const bool alone_runs =
      std::any_of(running.begin(), running.end(), [](const Exclusion& e) { return e.alone; });
  if (alone_runs)
    return std::nullopt;
  for (std::size_t i = 0; i < waiting.size(); ++i) {
    const Exclusion wanted = exclusion_of(waiting[i].second->desc, treat_as_ignored);
    if (wanted.alone) {
      if (running.empty())
        return i;
      return std::nullopt;
    }
    const bool taken = !wanted.group.empty() &&
                       std::any_of(running.begin(), running.end(),
                                   [&](const Exclusion& e) { return e.group == wanted.group; });
    if (!taken)
      return i;
  }
  return std::nullopt;
}

data::IoStatus run_selection(const settings::RunOptions& options, Selection& selection,
                             const EventHandler& handle_event, const LoopSettings& settings) {
  std::vector<const data::TestDescription*> runnable;
  for (const auto& [number, record] : selection.tests) {
    if (options.run_tests && !record->desc.ignore)
      runnable.push_back(&record->desc);
  }
  for (const auto& [number, record] : selection.benchmarks)
    runnable.push_back(&record->desc);
  plan_shared_set_ups(runnable);
  ResultChannel channel;
  data::IoStatus status =
      settings.concurrency <= 1
          ? run_serially(options, selection.tests, channel, handle_event)
          : run_in_parallel(options, selection.tests, channel, handle_event, settings);
  if (status)
    return status;
  for (auto& [number, record] : selection.benchmarks) {
    if (process::termination_signal())
      break;
    if (auto error = handle_event(TestStarted{record->desc}))
      return error;
    if (auto error = sync_output(handle_event))
      return error;
    RunningTest test{number, record->desc, record->function.kind, std::nullopt, false, {}};
    test.thread = start_test(options, false, number, std::move(*record), channel.sender());
    if (auto error = finish_serially(std::move(test), channel, handle_event))
      return error;
  }
  // Tests that a signal stopped may still be using what is set up.
  if (!process::termination_signal())
    finish_shared_set_ups();
  return sync_output(handle_event);
}

}  // namespace runner::run
