/*
 * Runs the selected tests, serially or up to a concurrency limit, and then the benchmarks one by
 * one. Each item is announced, started with a sender of one shared channel, received back as a
 * result, joined and reported. An error from the event handler ends the run at once and becomes
 * the return value; an empty status means the loops completed.
 */
#include "runner/schedule.h"

#include <deque>
#include <unordered_map>

#include "runner/job.h"
#include "runner/result_channel.h"

namespace runner {

namespace {

using Clock = std::chrono::steady_clock;

// Holds its own copy of the description, because the record is moved into start_test long before
// the warning may be due.
struct PendingWarning {
  TestNumber number;
  TestDescription test;
  Clock::time_point deadline;
};

IoStatus finish(std::optional<TestThread> thread, FinishedTest finished,
                const EventHandler& handle_event) {
  // The join comes first and is given the result too, so the handler sees it as the join leaves
  // it.
  join_test(std::move(thread), finished);
  return handle_event(TestFinished{finished});
}

IoStatus run_serially(const RunOptions& options, std::vector<NumberedTest>& tests,
                      ResultChannel& channel, const EventHandler& handle_event) {
  bool treat_as_ignored = !options.run_tests;
  for (auto& [number, record] : tests) {
    if (auto error = handle_event(TestStarted{record.desc}))
      return error;
    auto thread =
        start_test(options, treat_as_ignored, number, std::move(record), channel.sender());
    if (auto error = finish(std::move(thread), channel.receive(), handle_event))
      return error;
  }
  return std::nullopt;
}

// A deadline the clock cannot represent means waiting without limit.
std::optional<Clock::time_point> deadline_after(Clock::time_point now,
                                                std::chrono::nanoseconds wait) {
  // Subtracts from the maximum because now + wait could itself overflow. With a maximum of 100 and
  // a wait of 30, a now of 70 gives 100 and 71 gives no deadline. The wait must not be negative,
  // and the raw counts compare only if the clock ticks in nanoseconds.
  if (now.time_since_epoch().count() >
      Clock::time_point::max().time_since_epoch().count() - wait.count()) {
    return std::nullopt;
  }
  return now + wait;
}

IoStatus run_in_parallel(const RunOptions& options, std::vector<NumberedTest>& tests,
                         ResultChannel& channel, const EventHandler& handle_event,
                         const LoopSettings& settings) {
  bool treat_as_ignored = !options.run_tests;
  std::unordered_map<TestNumber, std::optional<TestThread>> running;
  // Every entry adds the same wait to a steady clock, so the queue is in deadline order and its
  // front is the next one due.
  std::deque<PendingWarning> warnings;
  std::size_t next = 0;
  std::uint64_t in_flight = 0;
  while (in_flight > 0 || next < tests.size()) {
    while (in_flight < settings.concurrency && next < tests.size()) {
      auto& [number, record] = tests[next++];
      auto deadline = deadline_after(Clock::now(), settings.warning);
      if (auto error = handle_event(TestStarted{record.desc}))
        return error;
      if (deadline)
        warnings.push_back({number, record.desc, *deadline});
      TestNumber started = number;
      // A quick test may send its result before this entry exists, but nothing is received until
      // the filling loop ends, so the lookup below finds it.
      running.emplace(started, start_test(options, treat_as_ignored, started, std::move(record),
                                          channel.sender()));
      ++in_flight;
    }
    std::optional<FinishedTest> received;
    // A wait that ends without a result has reached the front deadline: due warnings are handled,
    // then waiting resumes for the next one.
    while (!received) {
      if (warnings.empty()) {
        received = channel.receive();
      } else {
        received = channel.receive_until(warnings.front().deadline);
      }
      auto now = Clock::now();
      while (!warnings.empty() && warnings.front().deadline <= now) {
        PendingWarning expired = std::move(warnings.front());
        warnings.pop_front();
        // Finished tests leave their warnings queued, and this drops them. A result just received
        // is still listed as running here, so a test that ends past its deadline is reported as
        // timed out before it is reported as finished.
        if (running.contains(expired.number)) {
          if (auto error = handle_event(TestTimedOut{expired.test}))
            return error;
        }
      }
    }
    auto entry = running.find(received->number);
    std::optional<TestThread> thread;
    if (entry != running.end()) {
      thread = std::move(entry->second);
      running.erase(entry);
    }
    if (auto error = finish(std::move(thread), std::move(*received), handle_event))
      return error;
    // The slot is freed only after the join and the event, so a new test cannot start before them.
    --in_flight;
  }
  return std::nullopt;
}

}  // namespace

IoStatus run_selection(const RunOptions& options, Selection& selection,
                       const EventHandler& handle_event, const LoopSettings& settings) {
  ResultChannel channel;
  // A concurrency of 0 also runs serially; the parallel loop would start nothing and wait for a
  // result that cannot come.
  IoStatus status =
      settings.concurrency <= 1
          ? run_serially(options, selection.tests, channel, handle_event)
          : run_in_parallel(options, selection.tests, channel, handle_event, settings);
  if (status)
    return status;
  for (auto& [number, record] : selection.benchmarks) {
    if (auto error = handle_event(TestStarted{record.desc}))
      return error;
    // The false means benchmarks run even when run_tests is off.
    auto thread = start_test(options, false, number, std::move(record), channel.sender());
    if (auto error = finish(std::move(thread), channel.receive(), handle_event))
      return error;
  }
  return std::nullopt;
}

}  // namespace runner
